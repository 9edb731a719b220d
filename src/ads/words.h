#pragma once
// The entries of the word table. The key is the text as the game writes it (mostly its Chinese
// form, as the layouts and the code hold it); cn and eng are its two forms.

#include <array>
#include <string_view>

namespace vortelo {

struct Word {
  std::string_view key;  // the text as written in the layouts and the code
  std::string_view cn;   // its Chinese form
  std::string_view eng;  // its English form
};

inline constexpr std::array kWords = {
    Word{"Loading:", "加载中:", "Loading:"},
};

}  // namespace vortelo
