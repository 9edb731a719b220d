/*
 * Takes a picture of the drawn frame, keeps it under one fixed name and passes it with a message
 * to the share panel. Capturing and sharing are separate: captureit_kesdo starts a sequence whose
 * result arrives later in captured, which stores filePath, and shareit_kesdo sends whatever
 * filePath holds at that moment. It and the plain message of simple_share_kesdo both go through
 * open_share_sheet, which finds the panel by its static instance. The panel keeps its own copy of
 * the request for its buttons.
 */
#include "services/screenshot_share.h"

#include <system_error>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/screen_capture.h"
#include "engine/widgets.h"

namespace vortelo {

namespace {

// A run without a window writes no screenshot, and says so once.
bool told_no_window = false;

}  // namespace

bool open_share_sheet(engine::Engine& engine, const ShareRequest& request) {
  // The handle is empty until a panel's awake has run, so a scene without one ends in the log line
  // and false.
  if (ShareSheet* sheet = ShareSheet::instance.get()) {
    sheet->open(request);
    return true;
  }
  engine.log().info("share: no share sheet in this scene");
  return false;
}

// --- the share panel ---

engine::Handle<ShareSheet> ShareSheet::instance;

const engine::Operations& ShareSheet::operations() const {
  static const auto table = engine::Operations::of<ShareSheet>({
      {"copy_text", &ShareSheet::copy_text},
      {"open_folder", &ShareSheet::open_folder},
      {"close_share", &ShareSheet::close_share},
  });
  return table;
}

const engine::Fields& ShareSheet::fields() const {
  static const auto table = engine::Fields::of<ShareSheet>({
      {"shown_file", &ShareSheet::shown_file},
      {"shown_subject", &ShareSheet::shown_subject},
      {"shown_text", &ShareSheet::shown_text},
  });
  return table;
}

void ShareSheet::awake() { instance = this; }

void ShareSheet::open(const ShareRequest& request) {
  // Kept as plain strings because copy_text and open_folder run later, when the request may no
  // longer exist.
  shown_file = request.file.string();
  shown_subject = request.subject;
  shown_text = request.text;
  if (engine::Image* picture = sharePicture.get()) {
    picture->picture_file = request.file;
    // Screenshots share one file name, so the path alone does not tell a new picture from the
    // last; the version number does.
    ++picture->picture_version;
    // Without a file the picture is hidden, so one from an earlier share does not stay beside a
    // message that has none.
    if (engine::GameObject* o = picture->game_object()) o->set_active(!request.file.empty());
  }
  if (engine::Text* subject = shareSubject.get()) subject->text = request.subject;
  if (engine::Text* text = shareText.get()) text->text = request.text;
  if (engine::GameObject* panel = sharePanel.get()) panel->set_active(true);
  engine().log().info("share: " + request.subject + (request.file.empty() ? "" : " with " + request.file.string()));
}

// The namespace picks the engine's clipboard function; the bare name would mean this method.
// Subject and text are joined by a line break.
void ShareSheet::copy_text() { engine::copy_text(engine(), shown_subject + "\n" + shown_text); }

void ShareSheet::open_folder() {
  // An empty path has an empty parent, so there would be no folder to name.
  if (shown_file.empty()) {
    engine().log().info("share: no picture, no folder to open");
    return;
  }
  engine::open_folder(engine(), std::filesystem::path(shown_file).parent_path());
}

void ShareSheet::close_share() {
  // Only hides the panel; the shown strings stay until the next open replaces them.
  if (engine::GameObject* panel = sharePanel.get()) panel->set_active(false);
}

// --- the screenshot ---

engine::Handle<captureandshare_vemp> captureandshare_vemp::instance;

const engine::Operations& captureandshare_vemp::operations() const {
  static const auto table = engine::Operations::of<captureandshare_vemp>({
      {"captureit_kesdo", &captureandshare_vemp::captureit_kesdo},
      {"shareit_kesdo", &captureandshare_vemp::shareit_kesdo},
  });
  return table;
}

const engine::Fields& captureandshare_vemp::fields() const {
  static const auto table = engine::Fields::of<captureandshare_vemp>({
      {"filePath", &captureandshare_vemp::filePath},
      {"width", &captureandshare_vemp::width},
      {"height", &captureandshare_vemp::height},
  });
  return table;
}

void captureandshare_vemp::awake() { instance = this; }

// Returns at once: the picture is not ready when this call ends, and filePath still names the
// previous one.
void captureandshare_vemp::captureit_kesdo() { start_sequence("TakeSSAndShare", TakeSSAndShare()); }

engine::Sequence captureandshare_vemp::TakeSSAndShare() {
  // The frame is completely drawn first; the renderer reads the next drawn one.
  co_await engine::end_of_frame();
  engine::ScreenCapture* capture = engine::ScreenCapture::of(engine());
  if (capture == nullptr) {
    if (!told_no_window) engine().log().info("screenshot: no window, no picture written");
    // The flag is shared by all instances and is not reset here, so later attempts without a
    // window end silently.
    told_no_window = true;
    co_return;
  }
  // The result comes after this sequence has moved on, possibly once the scene is gone. The
  // callback therefore holds a handle and checks it, where a plain this could dangle.
  engine::Handle<captureandshare_vemp> self(this);
  capture->request([self](const engine::CaptureResult& result) {
    if (captureandshare_vemp* me = self.get()) me->captured(result);
  });
}

void captureandshare_vemp::captured(const engine::CaptureResult& result) {
  // Leaves filePath and the size as they were, so an earlier screenshot can still be shared.
  if (!result.ok) return;  // the capture said why in the log
  // The picture takes its place under the one name, replacing the last race's.
  const std::filesystem::path target = result.path.parent_path() / kFileName;
  std::error_code ec;
  // The overload with an error code reports failure through ec instead of throwing inside the
  // capture's callback.
  std::filesystem::rename(result.path, target, ec);
  if (ec) {
    engine().log().warning("screenshot: cannot write " + target.string() + ": " + ec.message());
    return;
  }
  // Set only after the rename has succeeded, so filePath does not name a picture that was never
  // put in place.
  filePath = target.string();
  width = result.width;
  height = result.height;
  engine().log().info("screenshot: " + filePath + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  if (engine::GameObject* shown = myObject.get()) {
    if (auto* image = shown->get_component<engine::Image>()) {
      image->picture_file = target;
      // The path is the same as last time, so the raised version is what marks the content as new.
      ++image->picture_version;
    }
  }
}

void captureandshare_vemp::shareit_kesdo() {
  // Before the first screenshot of the run the message goes without a picture.
  open_share_sheet(engine(),
                   {.file = filePath, .subject = std::string(kSubject), .text = std::string(kText) + shareLink});
}

// --- a message alone ---

const engine::Operations& simple_share_kesdo::operations() const {
  static const auto table = engine::Operations::of<simple_share_kesdo>({
      {"share_kesdo", &simple_share_kesdo::share_kesdo},
  });
  return table;
}

const engine::Fields& simple_share_kesdo::fields() const {
  static const auto table = engine::Fields::of<simple_share_kesdo>({
      {"subject_title", &simple_share_kesdo::subject_title},
      {"description_link", &simple_share_kesdo::description_link},
  });
  return table;
}

void simple_share_kesdo::share_kesdo() {
  // The empty file makes the panel hide its picture and its folder button do no more than log.
  open_share_sheet(engine(), {.file = {}, .subject = subject_title, .text = description_link});
}

}  // namespace vortelo
