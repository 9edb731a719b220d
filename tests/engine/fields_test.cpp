// A behaviour's table of readable fields, as the scenario scripts print them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/behaviour.h"
#include "engine/fields.h"

namespace {

using ::testing::ElementsAre;

// A counter kept in a base class: the derived class's table reads it too.
class ProbeBase : public engine::Behaviour {
 public:
  int laps = 3;  // a base-class member
};

class Probe : public ProbeBase {
 public:
  const engine::Fields& fields() const override {
    static const auto table = engine::Fields::of<Probe>({
        {"ratio", &Probe::ratio},
        {"laps", &ProbeBase::laps},
        {"share", &Probe::share},
        {"done", &Probe::done},
        {"label", &Probe::label},
    });
    return table;
  }

  float ratio = 0.07f;        // a float, printed in the interface's general form
  double share = 1.0 / 3;     // a double, the same form with more digits
  bool done = false;          // a flag, printed 1 or 0
  std::string label = "3/3";  // a text, printed as it stands
};

std::string read(const engine::Behaviour& b, std::string_view name) {
  const engine::Fields::Read* reader = b.fields().find(name);
  return reader != nullptr ? (*reader)(b) : "<none>";
}

TEST(Fields, ReadsEachKindInItsPrintedForm) {
  Probe probe;
  const engine::Behaviour& b = probe;  // the scripts only know the behaviour
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case c : {Case{"ratio", "0.07"}, Case{"laps", "3"}, Case{"share", "0.333333333333333"}, Case{"done", "0"},
                       Case{"label", "3/3"}}) {
    EXPECT_EQ(read(b, c.name), c.text) << c.name;
  }
  probe.ratio = 1e-8f;
  probe.laps = -2;
  probe.done = true;
  probe.label = "Finished";
  probe.share = 90;
  for (const Case c : {Case{"ratio", "1E-08"}, Case{"laps", "-2"}, Case{"share", "90"}, Case{"done", "1"},
                       Case{"label", "Finished"}}) {
    EXPECT_EQ(read(b, c.name), c.text) << c.name << " reads the live value";
  }
}

TEST(Fields, NamesInRegistrationOrderAndUnknownNamesFindNothing) {
  Probe probe;
  EXPECT_THAT(probe.fields().names(), ElementsAre("ratio", "laps", "share", "done", "label"));
  EXPECT_EQ(probe.fields().find("Laps"), nullptr) << "names are matched exactly";
  EXPECT_EQ(probe.fields().find(""), nullptr);
  EXPECT_EQ(probe.fields().find("numberOfLaps"), nullptr);

  const ProbeBase plain;  // a class without a table of its own
  EXPECT_TRUE(plain.fields().empty());
  EXPECT_EQ(plain.fields().find("laps"), nullptr);
}

}  // namespace
