#pragma once
// The word table: a key text and its Chinese and English forms. Chinese is the language in use
// unless the player chose English (the stored "language" setting, or --language for one run).
// getWord gives the form in the chosen language, or the key itself when the table has no entry,
// so a text nobody translated still reads as it was written.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class PrefStore;
class Text;
}  // namespace engine

namespace vortelo {

class LangMgr {
 public:
  // The one table of the run, made on first use.
  static LangMgr& Instance();

  // The stored language setting: "cn" (the default) or "en".
  static constexpr std::string_view kLanguageKey = "language";

  std::unordered_map<std::string, std::string> cn;   // Chinese forms
  std::unordered_map<std::string, std::string> eng;  // English forms
  bool isCn = true;                                  // selects cn

 private:
  std::string run_choice_;  // the language chosen for this run (--language), else empty

 public:
  // Fills both maps; running it again leaves them as they are.
  void init();
  // Adds a word of the game's data (a car's name) in both languages; a word the table already
  // has keeps its forms.
  void add_word(const std::string& key, const std::string& cn_form, const std::string& en_form);
  // The form of `key` in the chosen language, or `key` itself.
  std::string getWord(std::string_view key) const;
  // What a text element shows for `text`: getWord, and in English a text that has no entry but
  // carries both forms side by side ("商店 SHOP") shows its Latin half ("SHOP").
  std::string form(std::string_view text) const;

  // Chooses the language by its code ("cn" or "en"); false (nothing changed) for any other.
  bool choose(std::string_view code);
  // The chosen language's code.
  std::string_view language() const { return isCn ? "cn" : "en"; }
  // Chooses the language the store names (nothing stored, or a code it does not know: Chinese);
  // a language chosen for the run (--language) holds over the stored one.
  void apply_stored(const engine::PrefStore& prefs);
  // Chooses the language for the whole run whatever the store says ("cn", "en"; any other code
  // changes nothing and returns false). Empty: the store decides again.
  bool choose_for_run(std::string_view code);
};

// Whether `text` holds a character of the Chinese script (what the word table translates).
bool has_chinese(std::string_view text);

// The Latin half of a text that gives both forms ("商店 SHOP": "SHOP"): what follows its last
// Chinese character, trimmed, when that holds a Latin letter and no Chinese; else empty.
std::string latin_half(std::string_view text);

// Sits on a text element: replaces its text with the word table's form when the element first
// becomes active (an empty text takes the form of `str` instead).
class TextTranslate : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "TextTranslate"; }
  const engine::Fields& fields() const override;

  engine::Handle<engine::Text> text;  // the element it sits on
  std::string str;                    // the key used when the element's own text is empty

 protected:
  void on_enable() override;

 private:
  bool done_ = false;  // translated once already
};

}  // namespace vortelo
