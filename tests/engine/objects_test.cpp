#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

#include <stdexcept>
#include <thread>

using ::testing::ElementsAre;

namespace {

std::vector<std::string> names(const std::vector<engine::GameObject*>& objects) {
  std::vector<std::string> out;
  for (auto* o : objects) out.push_back(o->name());
  return out;
}

// Builds:  a(tag t) { a1(t) { a11(t) }, a2(t, hidden) { a21(t) } }   b(t)   c(hidden, t)
struct Tree {
  engine::Engine engine;
  engine::Scene& scene = engine.active_scene();
  engine::GameObject& a = scene.create("a");
  engine::GameObject& a1 = a.create_child("a1");
  engine::GameObject& a11 = a1.create_child("a11");
  engine::GameObject& a2 = a.create_child("a2");
  engine::GameObject& a21 = a2.create_child("a21");
  engine::GameObject& b = scene.create("b");
  engine::GameObject& c = scene.create("c");
  Tree() {
    for (auto* o : {&a, &a1, &a11, &a2, &a21, &b, &c}) o->set_tag("t");
    a2.set_active(false);
    c.set_active(false);
  }
};

TEST(Lookups, FindOnlyShownObjectsInSceneOrder) {
  Tree t;
  EXPECT_THAT(names(t.engine.find_all_with_tag("t")), ElementsAre("a", "a1", "a11", "b"));
  EXPECT_EQ(t.engine.find_with_tag("t"), &t.a);
  EXPECT_EQ(t.engine.find("a11"), &t.a11);
  EXPECT_EQ(t.engine.find("a21"), nullptr) << "its parent is hidden";
  EXPECT_EQ(t.engine.find("c"), nullptr);
  EXPECT_EQ(t.engine.find("nothing"), nullptr);
  t.a2.set_active(true);
  EXPECT_THAT(names(t.engine.find_all_with_tag("t")), ElementsAre("a", "a1", "a11", "a2", "a21", "b"));
  t.a.set_active(false);
  EXPECT_THAT(names(t.engine.find_all_with_tag("t")), ElementsAre("b"));

  t.a.set_active(true);
  t.b.set_name("a11");  // several objects may share a name: all are found, in scene order
  EXPECT_THAT(t.engine.find_all_named("a11"), ElementsAre(&t.a11, &t.b));
}

// Lookups by name and tag keep their answers between changes; every kind of change must show in
// the very next lookup of the same name or tag.
TEST(Lookups, TheNextLookupSeesEveryChangeOfTheHierarchy) {
  Tree t;
  auto& engine = t.engine;
  EXPECT_EQ(engine.find("a21"), nullptr);
  t.a2.set_active(true);
  EXPECT_EQ(engine.find("a21"), &t.a21) << "its parent was shown";
  t.a21.set_active(false);
  EXPECT_EQ(engine.find("a21"), nullptr) << "it was hidden";

  EXPECT_EQ(engine.find("b"), &t.b);
  t.b.set_name("bee");
  EXPECT_EQ(engine.find("b"), nullptr) << "renamed";
  EXPECT_EQ(engine.find("bee"), &t.b);

  EXPECT_EQ(engine.find_with_tag("u"), nullptr);
  t.b.set_tag("u");
  EXPECT_EQ(engine.find_with_tag("u"), &t.b) << "retagged";

  EXPECT_EQ(engine.find_with_tag("t"), &t.a);
  t.b.set_tag("t");
  t.b.set_parent(nullptr);
  t.a.set_parent(&t.b);  // b now comes first in scene order, with a under it
  EXPECT_EQ(engine.find_with_tag("t"), &t.b) << "moved in the order";

  auto& early = t.a1.create_child("bee");
  EXPECT_EQ(engine.find("bee"), &t.b) << "b comes before a's children";
  t.b.set_name("x");
  EXPECT_EQ(engine.find("bee"), &early) << "a new object is found";
  engine.destroy(early);
  EXPECT_EQ(engine.find("bee"), &early) << "destruction waits for the end of the frame";
  engine.frame(0.01);
  EXPECT_EQ(engine.find("bee"), nullptr) << "destroyed";
}

// The first shown object in scene order for which `match` holds, searched afresh: the active
// scene's roots in order, each depth first, then the persistent scene's.
template <class Match>
engine::GameObject* first_shown(engine::Engine& engine, const Match& match) {
  std::function<engine::GameObject*(engine::GameObject&)> visit = [&](engine::GameObject& o) -> engine::GameObject* {
    if (!o.active_in_hierarchy()) return nullptr;
    if (match(o)) return &o;
    for (size_t i = 0; i < o.child_count(); ++i) {
      if (auto* found = visit(*o.child(i))) return found;
    }
    return nullptr;
  };
  for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) {
      if (auto* found = visit(*scene->root(i))) return found;
    }
  }
  return nullptr;
}

// Kept answers are forgotten only for the names and tags a change touches, so every kind of
// change, in any mix, must leave each lookup answering what a fresh search of the scene finds.
// A few names and tags shared by many objects make most changes matter to some kept answer.
TEST(Lookups, KeptAnswersAgreeWithAFreshSearchThroughLongRunsOfChanges) {
  engine::Engine engine;
  const std::vector<std::string> pool_names = {"n0", "n1", "n2", "n3"};
  const std::vector<std::string> pool_tags = {"t0", "t1", "t2"};
  std::mt19937 random(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<engine::Handle<engine::GameObject>> objects;
  auto alive = [&] {
    std::vector<engine::GameObject*> out;
    for (const auto& h : objects) {
      if (engine::GameObject* o = h.get(); o != nullptr && !o->destroy_pending()) out.push_back(o);
    }
    return out;
  };
  for (int i = 0; i < 24; ++i) {
    auto live = alive();
    engine::GameObject& o = live.empty() || pick(3) == 0 ? engine.active_scene().create(pool_names[pick(4)])
                                                         : live[pick(live.size())]->create_child(pool_names[pick(4)]);
    o.set_tag(pool_tags[pick(3)]);
    objects.emplace_back(o);
  }

  for (int step = 0; step < 3000; ++step) {
    auto live = alive();
    ASSERT_FALSE(live.empty());
    engine::GameObject& o = *live[pick(live.size())];
    std::string what;
    switch (pick(9)) {
      case 0:
      case 1:
        o.set_active(!o.active_self());
        what = "shown or hidden";
        break;
      case 2:
        o.set_name(pool_names[pick(4)]);
        what = "renamed";
        break;
      case 3:
        o.set_tag(pool_tags[pick(3)]);
        what = "retagged";
        break;
      case 4: {
        engine::GameObject* parent = pick(4) == 0 ? nullptr : live[pick(live.size())];
        o.set_parent(parent);
        what = "moved";
        break;
      }
      case 5: {
        auto& child = o.create_child(pool_names[pick(4)]);
        child.set_tag(pool_tags[pick(3)]);
        objects.emplace_back(child);
        what = "given a child";
        break;
      }
      case 6:
        if (live.size() > 8 && o.child_count() == 0) engine.destroy(o);
        what = "destroyed";
        break;
      case 7:
        if (o.parent() == nullptr) engine.make_persistent(o);
        what = "made persistent";
        break;
      default:
        engine.frame(0.01);
        what = "a frame";
        break;
    }
    if (pick(5) == 0) engine.frame(0.01);  // destruction happens here
    for (const auto& name : pool_names) {
      ASSERT_EQ(engine.find(name), first_shown(engine, [&](const auto& x) { return x.name() == name; }))
          << "find(" << name << ") after step " << step << ": " << what;
    }
    for (const auto& tag : pool_tags) {
      ASSERT_EQ(engine.find_with_tag(tag), first_shown(engine, [&](const auto& x) { return x.tag() == tag; }))
          << "find_with_tag(" << tag << ") after step " << step << ": " << what;
    }
  }
}

TEST(Lookups, ChildrenByIndexAndName) {
  Tree t;
  EXPECT_EQ(t.a.child_count(), 2u);
  EXPECT_EQ(t.a.child(1), &t.a2);
  EXPECT_EQ(t.a.child(2), nullptr);
  EXPECT_EQ(t.a.find_child("a2"), &t.a2) << "a direct child is found by name even when hidden";
  EXPECT_EQ(t.a.find_child("a11"), nullptr);
  EXPECT_EQ(t.a2.sibling_index(), 1u);
  EXPECT_EQ(t.b.sibling_index(), 1u);
}

TEST(Lookups, ReparentingKeepsTheWorldPlaceAndMovesTheObjectInTheOrder) {
  Tree t;
  t.a.transform().set_position({10, 0, 0});
  t.b.transform().set_position({1, 2, 3});
  t.b.set_parent(&t.a);
  EXPECT_EQ(t.a.child(2), &t.b);
  EXPECT_TRUE(engine::nearly_equal(t.b.transform().position(), engine::Vec3{1, 2, 3}));
  EXPECT_TRUE(engine::nearly_equal(t.b.transform().local_position(), engine::Vec3{-9, 2, 3}));
  t.a.set_parent(&t.a11);  // would be its own ancestor: refused
  EXPECT_EQ(t.a.parent(), nullptr);
}

class Probe : public engine::Behaviour {
 public:
  int value = 7;  // read after the scene has gone
};

class Special : public Probe {};
class Other : public engine::Behaviour {};

// Components by type: the first match in the order added (derived types count), every match,
// and none; each asked before and after a component joins, so an answer kept from before the
// join cannot stand in for the new one.
TEST(Components, ByTypeInTheOrderAddedAlsoAfterMoreJoin) {
  engine::Engine engine;
  auto& o = engine.active_scene().create("o");
  EXPECT_EQ(o.get_component<Probe>(), nullptr);
  EXPECT_TRUE(o.get_components<Probe>().empty());
  auto& other = o.add_component<Other>();
  EXPECT_EQ(o.get_component<Probe>(), nullptr);
  EXPECT_EQ(o.get_component<Other>(), &other);
  auto& special = o.add_component<Special>();
  EXPECT_EQ(o.get_component<Probe>(), &special);  // a Special is a Probe
  EXPECT_EQ(o.get_component<Special>(), &special);
  EXPECT_THAT(o.get_components<Probe>(), ElementsAre(&special));
  auto& plain = o.add_component<Probe>();
  EXPECT_EQ(o.get_component<Probe>(), &special);  // still the first added
  EXPECT_THAT(o.get_components<Probe>(), ElementsAre(&special, &plain));
  EXPECT_THAT(o.get_components<Special>(), ElementsAre(&special));
  EXPECT_THAT(o.get_components<engine::Behaviour>(), ElementsAre(&other, &special, &plain));
  auto& second = o.add_component<Other>();
  EXPECT_EQ(o.get_component<Other>(), &other);
  EXPECT_THAT(o.get_components<Other>(), ElementsAre(&other, &second));
  // Another object's answers are its own.
  auto& p = engine.active_scene().create("p");
  EXPECT_EQ(p.get_component<Other>(), nullptr);
}

class SystemA : public engine::EngineSystem {};
class SystemB : public SystemA {};

// Systems by type: the first added of that type (derived types count), asked again after each
// addition and removal, so an answer kept from before cannot stand in for the new one.
TEST(Components, SystemsByTypeFollowAdditionsAndRemovals) {
  engine::Engine engine;
  SystemA a;
  SystemB b;
  EXPECT_EQ(engine.system<SystemA>(), nullptr);
  engine.add_system(b);
  EXPECT_EQ(engine.system<SystemA>(), &b);
  EXPECT_EQ(engine.system<SystemB>(), &b);
  engine.add_system(a);
  EXPECT_EQ(engine.system<SystemA>(), &b);  // the first added
  engine.remove_system(b);
  EXPECT_EQ(engine.system<SystemA>(), &a);
  EXPECT_EQ(engine.system<SystemB>(), nullptr);
  engine.remove_system(a);
  EXPECT_EQ(engine.system<SystemA>(), nullptr);
}

// The engine draws frames while a system that draws them (the renderer) is among its systems,
// whatever else joins or leaves meanwhile.
TEST(Components, FramesAreDrawnWhileADrawingSystemIsAdded) {
  struct Drawing final : engine::EngineSystem {
    bool draws_frames() const override { return true; }
  };
  engine::Engine engine;
  SystemA other;
  Drawing drawing;
  EXPECT_FALSE(engine.draws_frames()) << "headless";
  engine.add_system(other);
  EXPECT_FALSE(engine.draws_frames());
  engine.add_system(drawing);
  engine.add_system(drawing);
  EXPECT_TRUE(engine.draws_frames());
  engine.remove_system(other);
  EXPECT_TRUE(engine.draws_frames());
  engine.remove_system(drawing);
  EXPECT_FALSE(engine.draws_frames());
}

TEST(Handles, EmptyOnceTheObjectIsDestroyed) {
  engine::Engine engine;
  auto& o = engine.active_scene().create("o");
  auto& probe = o.add_component<Probe>();
  engine::Handle<engine::GameObject> object_handle(o);
  engine::Handle<engine::Behaviour> as_base = engine::Handle<Probe>(probe);
  engine::Handle<engine::GameObject> never_set;
  EXPECT_EQ(object_handle.get(), &o);
  EXPECT_EQ(as_base.get(), &probe);
  EXPECT_FALSE(never_set);
  engine.destroy(o);
  engine.frame(0.01);
  EXPECT_FALSE(object_handle);
  EXPECT_EQ(as_base.get(), nullptr);
}

TEST(Scenes, PersistentObjectsSurviveAndSharedRecordsStayReadable) {
  engine::Engine engine;
  std::shared_ptr<Probe> record;  // as a controller's static instance keeps it
  engine::Handle<engine::GameObject> scene_object;
  engine.scenes().register_scene("Menu", {.prepare = {}, .build = [&](engine::Scene& s, std::any&) {
                                            auto& holder = s.create("holder");
                                            record = holder.add_component<Probe>().shared_self<Probe>();
                                            scene_object = &s.create("panel");
                                            auto& kept = s.create("kept");
                                            kept.set_tag("keep");
                                            s.engine().make_persistent(kept);
                                          }});
  engine.scenes().register_scene("after",
                                 {.prepare = {}, .build = [](engine::Scene& s, std::any&) { s.create("track"); }});
  ASSERT_TRUE(engine.scenes().load_now("Menu"));
  EXPECT_EQ(engine.active_scene().name(), "Menu");
  ASSERT_TRUE(engine.scenes().load("after"));
  EXPECT_EQ(engine.active_scene().name(), "Menu") << "an immediate load swaps at the end of the frame";
  engine.frame(0.01);
  EXPECT_EQ(engine.active_scene().name(), "after");
  EXPECT_FALSE(scene_object);
  ASSERT_NE(engine.find_with_tag("keep"), nullptr);
  EXPECT_NE(engine.find("track"), nullptr);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->value, 7);
  EXPECT_EQ(record->game_object(), nullptr);
  EXPECT_FALSE(record->alive());
}

TEST(Scenes, UnknownSceneIsOneLogLineAndNoChange) {
  engine::Engine engine;
  engine.log().capture();
  EXPECT_FALSE(engine.scenes().load("Menu"));
  EXPECT_EQ(engine.scenes().load_async("Menu"), nullptr);
  engine.frame(0.01);
  EXPECT_EQ(engine.log().lines().size(), 2u);
  EXPECT_TRUE(engine.log().contains("Scene 'Menu' is not registered"));
}

engine::SceneRecipe slow_recipe(std::atomic<int>& built) {
  return {.prepare =
              [](const engine::SceneRecipe::Progress& progress, const std::any&) {
                for (int i = 1; i <= 4; ++i) progress(i / 4.0f);
                return std::any(42);
              },
          .build =
              [&built](engine::Scene& s, std::any& prepared) {
                built = std::any_cast<int>(prepared);
                s.create("menu root");
              }};
}

TEST(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    engine::Engine engine(engine::EngineOptions{.threaded_loads = threaded});
    std::atomic<int> built = 0;
    engine.scenes().register_scene("Menu", slow_recipe(built));
    auto load = engine.scenes().load_async("Menu");
    ASSERT_NE(load, nullptr);
    load->set_allow_activation(false);
    // Up to ten seconds for the worker: a loaded machine (the sanitizers, a parallel build) is slow.
    for (int i = 0; i < 10000 && load->progress() < 0.9f; ++i) {
      engine.frame(0.01);
      if (threaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    for (int i = 0; i < 10; ++i) engine.frame(0.01);
    EXPECT_FALSE(load->done());
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(engine.find("menu root"), nullptr);

    load->set_allow_activation(true);
    load->set_allow_activation(true);
    engine.frame(0.01);
    EXPECT_TRUE(load->done());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(built, 42);
    EXPECT_EQ(engine.active_scene().name(), "Menu");
    EXPECT_NE(engine.find("menu root"), nullptr);
  }
}

// A preparation that throws ends its load with one error line and leaves the current scene,
// whether the load runs in the background, inline, at the end of the frame or at once; a
// recipe registered while a background load runs does not disturb it.
TEST(Scenes, APreparationThatThrowsFailsItsLoadCleanly) {
  const engine::SceneRecipe broken{.prepare = [](const engine::SceneRecipe::Progress&, const std::any&) -> std::any {
                                     throw std::runtime_error("level07.json: bad");
                                   },
                                   .build = [](engine::Scene& s, std::any&) { s.create("never built"); }};
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    engine::Engine engine(engine::EngineOptions{.threaded_loads = threaded});
    engine.log().capture();
    engine.scenes().register_scene("after", broken);
    const std::string before = engine.active_scene().name();
    auto load = engine.scenes().load_async("after");
    ASSERT_NE(load, nullptr);
    // Registering more recipes while the load prepares is safe.
    std::atomic<int> built = 0;
    for (int k = 0; k < 20; ++k) engine.scenes().register_scene("Menu" + std::to_string(k), slow_recipe(built));
    for (int i = 0; i < 1000 && !load->failed(); ++i) {
      engine.frame(0.01);
      if (threaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.frame(0.01);
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(load->done());
    EXPECT_EQ(load->error(), "level07.json: bad");
    EXPECT_EQ(engine.active_scene().name(), before);
    EXPECT_EQ(engine.find("never built"), nullptr);
    EXPECT_TRUE(engine.log().contains("Scene 'after' could not be prepared: level07.json: bad"));

    EXPECT_TRUE(engine.scenes().load("after"));
    engine.frame(0.01);
    EXPECT_FALSE(engine.scenes().load_now("after"));
    EXPECT_EQ(engine.active_scene().name(), before);
    EXPECT_EQ(engine.log().lines().size(), 3u) << testing::PrintToString(engine.log().lines());

    // The game goes on: another scene still loads.
    EXPECT_TRUE(engine.scenes().load_now("Menu3"));
    EXPECT_EQ(built, 42);
  }
}

// A recipe's request reads the game's state on the main thread when the load is asked for, and
// its preparation sees that answer, even where the state changes before the preparation runs
// (at the frame's end, or on the worker thread); a request that throws fails the load as a
// preparation that throws does.
TEST(Scenes, TheRequestReadsTheChoiceWhenTheLoadIsAskedFor) {
  enum class Kind { Now, Immediate, Inline, Threaded };
  for (const Kind kind : {Kind::Now, Kind::Immediate, Kind::Inline, Kind::Threaded}) {
    SCOPED_TRACE(static_cast<int>(kind));
    engine::Engine engine(engine::EngineOptions{.threaded_loads = kind == Kind::Threaded});
    engine.log().capture();
    int chosen = 7;  // the game's state, which only the main thread may read
    std::atomic<bool> throws = false;
    const std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<int> prepared_with = 0;
    std::atomic<int> built_with = 0;
    engine.scenes().register_scene("after", {.request = [&]() -> std::any {
                                               EXPECT_EQ(std::this_thread::get_id(), main_thread);
                                               if (throws) throw std::runtime_error("no level chosen");
                                               return chosen;
                                             },
                                             .prepare =
                                                 [&](const engine::SceneRecipe::Progress&, const std::any& requested) {
                                                   prepared_with = std::any_cast<int>(requested);
                                                   return std::any(std::any_cast<int>(requested) * 10);
                                                 },
                                             .build =
                                                 [&](engine::Scene& s, std::any& prepared) {
                                                   built_with = std::any_cast<int>(prepared);
                                                   s.create("track");
                                                 }});
    // Asks for the load with the choice 7, changes the choice at once, and runs until the load
    // is over; whether the load was accepted.
    const auto run = [&] {
      bool accepted = true;
      std::shared_ptr<engine::AsyncLoad> load;
      switch (kind) {
        case Kind::Now: accepted = engine.scenes().load_now("after"); break;
        case Kind::Immediate: accepted = engine.scenes().load("after"); break;
        case Kind::Inline:
        case Kind::Threaded: load = engine.scenes().load_async("after"); break;
      }
      chosen = 8;
      for (int i = 0; i < 1000 && load && !load->done() && !load->failed(); ++i) {
        engine.frame(0.01);
        if (kind == Kind::Threaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      engine.frame(0.01);
      chosen = 7;
      return accepted && (!load || !load->failed());
    };
    EXPECT_TRUE(run());
    EXPECT_EQ(prepared_with, 7);
    EXPECT_EQ(built_with, 70);
    EXPECT_EQ(engine.active_scene().name(), "after");

    throws = true;
    built_with = 0;
    engine.scenes().register_scene("Menu",
                                   {.prepare = {}, .build = [](engine::Scene& s, std::any&) { s.create("m"); }});
    ASSERT_TRUE(engine.scenes().load_now("Menu"));
    EXPECT_FALSE(run());
    EXPECT_EQ(built_with, 0);
    EXPECT_EQ(engine.active_scene().name(), "Menu");
    EXPECT_TRUE(engine.log().contains("Scene 'after' could not be prepared: no level chosen"))
        << testing::PrintToString(engine.log().lines());
  }
}

TEST(HandlesDeathTest, AnEmptyHandleDereferencedStopsWithAMessage) {
  engine::Handle<engine::GameObject> empty;
  EXPECT_DEATH((void)empty->name(), "internal fault: use of an empty handle");
}

}  // namespace
