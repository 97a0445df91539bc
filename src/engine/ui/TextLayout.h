#pragma once
// Breaking text into lines: at '\n', and — when a width is given — between words so that
// no line is wider than it (a single word wider than the width keeps a line of its own).
#include <string>
#include <vector>

namespace engine {

class Font;

namespace TextLayout {
// Lines of `text` for `font`; `maxWidth` in pixels, 0 or less: no wrapping.
std::vector<std::string> BreakLines(const Font& font, const std::string& text, float maxWidth);
}  // namespace TextLayout

}  // namespace engine
