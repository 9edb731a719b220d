#include "ads/lang_mgr.h"

#include <algorithm>
#include <cctype>

#include "ads/words.h"
#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/widgets.h"

namespace vortelo {

LangMgr& LangMgr::Instance() {
  // Filled here, so that texts shown before anything else asks for the table (a race started
  // straight from the command line builds its interface before the advertising bridge starts)
  // find their words too.
  static LangMgr table = [] {
    LangMgr filled;
    filled.init();
    return filled;
  }();
  return table;
}

void LangMgr::init() {
  for (const Word& word : kWords) {
    cn.try_emplace(std::string(word.key), word.cn);
    eng.try_emplace(std::string(word.key), word.eng);
  }
}

void LangMgr::add_word(const std::string& key, const std::string& cn_form, const std::string& en_form) {
  cn.try_emplace(key, cn_form);
  eng.try_emplace(key, en_form);
}

std::string LangMgr::getWord(std::string_view key) const {
  const auto& words = isCn ? cn : eng;
  if (auto it = words.find(std::string(key)); it != words.end()) return it->second;
  return std::string(key);
}

std::string LangMgr::form(std::string_view text) const {
  std::string word = getWord(text);
  if (isCn || word != text || !has_chinese(text)) return word;
  std::string latin = latin_half(text);
  return latin.empty() ? word : latin;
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
  if (!run_choice_.empty()) {
    choose(run_choice_);
    return;
  }
  if (!choose(prefs.get_string(kLanguageKey))) isCn = true;
}

bool LangMgr::choose_for_run(std::string_view code) {
  if (code.empty()) {
    run_choice_.clear();
    return true;
  }
  if (!choose(code)) return false;
  run_choice_ = std::string(code);
  return true;
}

bool has_chinese(std::string_view text) {
  // In UTF-8 the CJK punctuation and ideographs (U+3000 to U+9FFF) start with 0xE3 to 0xE9.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE3 && byte <= 0xE9) return true;
  }
  return false;
}

std::string latin_half(std::string_view text) {
  // The last byte of the Chinese script's last character: its lead byte is 0xE3..0xE9 and two
  // continuation bytes follow. The full-width punctuation of the Chinese half (！，？ from
  // U+FF00, lead bytes 0xEF 0xBC or 0xBD) belongs to it too, so "完成！ FINISH" shows "FINISH".
  size_t end = std::string_view::npos;
  for (size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    const bool full_width =
        byte == 0xEF && k + 1 < text.size() &&
        (static_cast<unsigned char>(text[k + 1]) == 0xBC || static_cast<unsigned char>(text[k + 1]) == 0xBD);
    if ((byte >= 0xE3 && byte <= 0xE9) || full_width) end = k + 3;
  }
  if (end == std::string_view::npos || end >= text.size()) return {};
  std::string_view rest = text.substr(end);
  // A separator between the two forms goes too ("选择颜色 · 免费 CHOOSE": the " · " before CHOOSE).
  // A separator or the Chinese half's own punctuation goes too ("选择颜色 · 免费 CHOOSE": the " · "
  // before CHOOSE; "确认购买? BUY": the "? ").
  const auto leads_off = [](std::string_view r) {
    if (r.starts_with("\xC2\xB7")) return size_t{2};
    const char c = r.front();
    const bool keeps = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '(' ||
                       static_cast<unsigned char>(c) >= 0x80;
    return keeps ? size_t{0} : size_t{1};
  };
  while (!rest.empty() && leads_off(rest) > 0) rest.remove_prefix(leads_off(rest));
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\n')) rest.remove_suffix(1);
  const bool latin =
      std::any_of(rest.begin(), rest.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  return latin ? std::string(rest) : std::string();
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
  // What a text element shows (form): in English a text with both forms and no entry of its own
  // ("时间 TIME") shows its Latin half.
  element->text = element->text.empty() ? (str.empty() ? std::string() : words.form(str)) : words.form(element->text);
}

}  // namespace vortelo
