#include "engine/text_layout.h"

#include <linebreak.h>

#include <mutex>

namespace engine {

std::u32string decode_utf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    char32_t c = 0;
    if (byte < 0x80) {
      length = 1;
      c = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      length = 2;
      c = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      c = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      c = byte & 0x07;
    }
    bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not characters.
    static constexpr char32_t kLowest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (c < kLowest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
    if (!valid) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

namespace {

// Chinese, Japanese and Korean characters and their full-width punctuation.
bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Marks that open a phrase and so never end a line.
bool is_opening(char32_t c) {
  switch (c) {
    case U'(':
    case U'[':
    case U'{':
    case U'\u2018':
    case U'\u201C':
    case U'\u3008':
    case U'\u300A':
    case U'\u300C':
    case U'\u300E':
    case U'\u3010':
    case U'\u3014':
    case U'\u3016':
    case U'\uFF08':
    case U'\uFF3B':
    case U'\uFF5B': return true;
    default: return false;
  }
}

// Marks that close or end a phrase and so never start a line.
bool is_closing(char32_t c) {
  switch (c) {
    case U')':
    case U']':
    case U'}':
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U';':
    case U':':
    case U'\u2019':
    case U'\u201D':
    case U'\u2026':
    case U'\u3001':
    case U'\u3002':
    case U'\u3009':
    case U'\u300B':
    case U'\u300D':
    case U'\u300F':
    case U'\u3011':
    case U'\u3015':
    case U'\u3017':
    case U'\uFF01':
    case U'\uFF09':
    case U'\uFF0C':
    case U'\uFF0E':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF1F':
    case U'\uFF3D':
    case U'\uFF5D': return true;
    default: return false;
  }
}

// Punctuation and symbols that do not count as a character of their own when a last line is
// judged too short ("台！" is one character).
bool is_punctuation(char32_t c) {
  if (c < 0x80)
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
  return (c >= 0xA1 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
         (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Characters that end a line by themselves.
bool is_line_end(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

}  // namespace

std::vector<BreakAfter> break_opportunities(const std::u32string& text) {
  std::vector<BreakAfter> out(text.size(), BreakAfter::Never);
  if (text.empty()) return out;
  static std::once_flag started;
  std::call_once(started, [] { init_linebreak(); });
  const std::vector<utf32_t> code(text.begin(), text.end());
  std::vector<char> breaks(text.size());
  set_linebreaks_utf32(code.data(), code.size(), nullptr, breaks.data());
  for (size_t i = 0; i < text.size(); ++i) {
    if (breaks[i] == LINEBREAK_MUSTBREAK) out[i] = BreakAfter::Forced;
    if (breaks[i] == LINEBREAK_ALLOWBREAK) out[i] = BreakAfter::Allowed;
  }
  // The rules take curly quotation marks as ambiguous and keep them to both neighbours. Between
  // Chinese characters they open and close like brackets: a line may end before “ and after ”
  // (说：|“你好”|的), but still never before a closing mark (”。 stays together).
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if ((c == U'\u2018' || c == U'\u201C') && i > 0 && is_cjk(text[i - 1]) && !is_opening(text[i - 1]) &&
        out[i - 1] == BreakAfter::Never) {
      out[i - 1] = BreakAfter::Allowed;
    }
    if ((c == U'\u2019' || c == U'\u201D') && i + 1 < text.size() && is_cjk(text[i + 1]) && !is_closing(text[i + 1]) &&
        out[i] == BreakAfter::Never) {
      out[i] = BreakAfter::Allowed;
    }
  }
  out.back() = BreakAfter::Forced;
  return out;
}

std::vector<TextLine> break_lines(const std::u32string& text, float max_width,
                                  const std::function<float(char32_t previous, char32_t c)>& advance) {
  const std::vector<BreakAfter> opportunities = break_opportunities(text);
  auto measure = [&](size_t begin, size_t end) {
    float width = 0.0f;
    char32_t previous = 0;
    for (size_t k = begin; k < end; ++k) {
      width += advance(previous, text[k]);
      previous = text[k];
    }
    return width;
  };
  // A line without the spaces and the line feed at its end.
  auto trimmed = [&](size_t begin, size_t end) {
    while (end > begin && (is_space(text[end - 1]) || is_line_end(text[end - 1]))) --end;
    return TextLine{begin, end, measure(begin, end)};
  };
  std::vector<TextLine> lines;
  // The lines of the paragraph being broken start at lines[paragraph].
  size_t paragraph = 0;
  // A paragraph of several lines does not end on one character and its punctuation: the line
  // before gives its last piece to it, if that still fits.
  auto mend_last_line = [&]() {
    if (max_width <= 0.0f || lines.size() < paragraph + 2) return;
    TextLine& last = lines.back();
    TextLine& before = lines[lines.size() - 2];
    int characters = 0;
    for (size_t k = last.begin; k < last.end; ++k) {
      if (!is_space(text[k]) && !is_punctuation(text[k])) ++characters;
    }
    if (characters != 1) return;
    for (size_t k = last.begin - 1; k > before.begin; --k) {
      if (opportunities[k - 1] != BreakAfter::Allowed) continue;
      const TextLine moved = trimmed(k, last.end);
      const TextLine kept = trimmed(before.begin, k);
      if (moved.width > max_width || kept.end == kept.begin) return;
      before = kept;
      last = moved;
      return;
    }
  };
  size_t begin = 0;
  float width = 0.0f;
  char32_t previous = 0;
  // The last place the current line may end: after code point break_after.
  bool has_break = false;
  size_t break_after = 0;
  auto start_line = [&](size_t at, size_t upto) {
    while (at < upto && is_space(text[at])) ++at;
    begin = at;
    has_break = false;
    width = measure(begin, upto);
    previous = upto > begin ? text[upto - 1] : 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (!is_line_end(c)) {
      float step = advance(previous, c);
      if (max_width > 0.0f && !is_space(c) && i > begin && width + step > max_width) {
        if (has_break) {
          lines.push_back(trimmed(begin, break_after + 1));
          start_line(break_after + 1, i);
          step = advance(previous, c);
        }
        // A word wider than the line is split where it must be.
        if (i > begin && width + step > max_width) {
          lines.push_back(trimmed(begin, i));
          start_line(i, i);
          step = advance(previous, c);
        }
      }
      width += step;
      previous = c;
    }
    if (opportunities[i] == BreakAfter::Forced) {
      lines.push_back(trimmed(begin, i + 1));
      mend_last_line();
      paragraph = lines.size();
      begin = i + 1;
      width = 0.0f;
      previous = 0;
      has_break = false;
    } else if (opportunities[i] == BreakAfter::Allowed) {
      has_break = true;
      break_after = i;
    }
  }
  // An empty text, or one that ends with a line feed, has an empty line at its end.
  if (text.empty() || is_line_end(text.back())) lines.push_back({text.size(), text.size(), 0.0f});
  return lines;
}

}  // namespace engine
