#include "ads/lang_mgr.h"

#include "ads/words.h"
#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/widgets.h"

namespace vortelo {

LangMgr& LangMgr::Instance() {
  static LangMgr table;
  return table;
}

void LangMgr::init() {
  for (const Word& word : kWords) {
    cn.try_emplace(std::string(word.key), word.cn);
    eng.try_emplace(std::string(word.key), word.eng);
  }
}

std::string LangMgr::getWord(std::string_view key) const {
  const auto& words = isCn ? cn : eng;
  if (auto it = words.find(std::string(key)); it != words.end()) return it->second;
  return std::string(key);
}

bool LangMgr::choose(std::string_view code) {
  if (code == "cn") {
    isCn = true;
  } else if (code == "en") {
    isCn = false;
  } else {
    return false;
  }
  return true;
}

void LangMgr::apply_stored(const engine::PrefStore& prefs) {
  if (!choose(prefs.get_string(kLanguageKey))) isCn = true;
}

bool has_chinese(std::string_view text) {
  // In UTF-8 the CJK punctuation and ideographs (U+3000 to U+9FFF) start with 0xE3 to 0xE9.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE3 && byte <= 0xE9) return true;
  }
  return false;
}

const engine::Fields& TextTranslate::fields() const {
  static const auto table = engine::Fields::of<TextTranslate>({{"str", &TextTranslate::str}});
  return table;
}

void TextTranslate::on_enable() {
  if (done_) return;
  done_ = true;
  engine::Text* element = text.get();
  if (element == nullptr && game_object() != nullptr) element = game_object()->get_component<engine::Text>();
  if (element == nullptr) return;
  const LangMgr& words = LangMgr::Instance();
  element->text =
      element->text.empty() ? (str.empty() ? std::string() : words.getWord(str)) : words.getWord(element->text);
}

}  // namespace vortelo
