#pragma once
// Sharing the end of a race: 1.5 s after the finish the drawn frame is written as "shared img.png"
// in the game's cache folder, read back and shown on the result panel (captureandshare_vemp);
// the result panel's buttons send it, or a subject and a text alone (simple_share_kesdo),
// through the share sheet.
//
// The share sheet on the desktop is the race's own share panel (ShareSheet): the picture, the
// subject and the text, with "copy text" (the clipboard) and "open folder" (the file manager).
// On Android the host's share sheet takes the same request (see docs/architecture.md).

#include <filesystem>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
struct CaptureResult;
}  // namespace engine

namespace vortelo {

// What is shared: a file (may be empty), a subject and a text.
struct ShareRequest {
  std::filesystem::path file;  // the picture to attach; empty: none
  std::string subject;         // the message's subject
  std::string text;            // its body
};

// Opens the share sheet with `request`: the race's share panel when there is one, else one log
// line. Returns whether a sheet showed it.
bool open_share_sheet(engine::Engine& engine, const ShareRequest& request);

// The desktop's share sheet: a panel of the race scene.
class ShareSheet : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "ShareSheet"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  static engine::Handle<ShareSheet> instance;  // the race's share panel, empty without one

  engine::Handle<engine::GameObject> sharePanel;  // the panel
  engine::Handle<engine::Image> sharePicture;     // the attached picture
  engine::Handle<engine::Text> shareSubject;      // the subject
  engine::Handle<engine::Text> shareText;         // the text
  std::string shown_file;                         // the attached picture's file shown; empty: none
  std::string shown_subject;                      // the subject shown
  std::string shown_text;                         // the text shown

  void open(const ShareRequest& request);
  // The panel's buttons: the subject and the text on the clipboard; the picture's folder in
  // the file manager; the panel closed.
  void copy_text();
  void open_folder();
  void close_share();

 protected:
  void awake() override;
};

class captureandshare_vemp : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "captureandshare_vemp"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  static engine::Handle<captureandshare_vemp> instance;  // set when it is created

  // The file the screenshot is written to, in the cache folder.
  static constexpr std::string_view kFileName = "shared img.png";
  static constexpr std::string_view kSubject = "Vortelo";
  static constexpr std::string_view kText = "hi, I won Vortelo, lets Play click here to join me: ";

  engine::Handle<engine::GameObject> myObject;  // element with the image that shows the screenshot
  std::string filePath;                         // the last screenshot's file; empty before the first
  std::string shareLink;                        // the game's short link, at the end of the text
  int width = 0;                                // the last screenshot's size in pixels
  int height = 0;

  // Starts the capture (TakeSSAndShare); it does not share.
  void captureit_kesdo();
  // Shares the last screenshot, the subject and the text.
  void shareit_kesdo();

 protected:
  void awake() override;

 private:
  engine::Sequence TakeSSAndShare();
  void captured(const engine::CaptureResult& result);
};

class simple_share_kesdo : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "simple_share_kesdo"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  std::string subject_title = "HERE IS TITLE OF MESSAGE";
  std::string description_link = "HERE IS DESCRIPTION OR LINK (BODY OD MESSAGE)";

  // Shares the subject and the text, without a file.
  void share_kesdo();
};

}  // namespace vortelo
