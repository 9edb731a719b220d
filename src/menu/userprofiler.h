#pragma once
// The name panel: the player types a name of 3 to 7 characters (counted as typed: three
// Chinese characters are three) and picks one of two avatars. A new player who saves a valid
// name goes straight into level 1; a returning one only closes the panel.

#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace vortelo {

class Userprofiler : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Userprofiler"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  // The name panel's controller; set when it starts, empty once its scene is gone.
  static engine::Handle<Userprofiler> instance;

  // What the placeholder reads while no name is shown in the field.
  static constexpr std::string_view kPlaceholder = "Enter text...";
  static constexpr std::string_view kEnterName = "输入你的名字";
  static constexpr std::string_view kNameLength = "名字应该在3到7个字符之间";
  static constexpr std::string_view kTooShort = "Name is Too Short";

  engine::Handle<engine::InputField> nameField;  // the input field "InputField" (what is typed, without a composition)
  engine::Handle<engine::Text> nameText;         // the field's text
  engine::Handle<engine::Text> placeholder;      // the field's placeholder
  engine::Handle<engine::Text> messageText;      // the panel's message line
  std::string name;                              // the name read at the last save attempt
  engine::Handle<engine::GameObject> profile_panel;           // the name panel
  std::array<engine::Handle<engine::GameObject>, 2> avatars;  // the avatar choices shown in the panel
  std::array<std::string, 2> sprites{};                       // the avatar pictures the report shows
  int a = 0;                                                  // last avatar value plus one
  engine::Handle<engine::Slider> menu_Rank_slider;            // the main menu's rank slider

  void saveButton();
  void edit();
  void changeAvatar();
  // Shows the name panel with the stored name in the field (the report's and the main menu's
  // name buttons).
  void open_name_panel();

  // The number of characters of UTF-8 text as the player typed them (code points).
  static size_t characters(std::string_view utf8);

 protected:
  void start() override;

 private:
  // Tints the image of the field "InputField".
  void tint_field(bool refused);
};

}  // namespace vortelo
