/*
 * Splits text into paragraphs at '\n' and, given a positive width, fills each line with as many
 * words as the font measures to fit.
 */
#include "engine/ui/TextLayout.h"

#include "engine/render/Font.h"

namespace engine::TextLayout {
namespace {

void WrapParagraph(const Font& font, const std::string& paragraph, float maxWidth, std::vector<std::string>& out) {
  std::string line;
  size_t i = 0;
  while (i < paragraph.size()) {
    size_t space = paragraph.find(' ', i);
    std::string word = paragraph.substr(i, space == std::string::npos ? std::string::npos : space - i);
    // Exactly one space is consumed per word, so a double space yields an empty word and survives
    // inside a line.
    i = space == std::string::npos ? paragraph.size() : space + 1;
    std::string candidate = line.empty() ? word : line + " " + word;
    // The first word is taken unmeasured; otherwise a word wider than the line would push out an
    // empty line before it.
    if (line.empty() || float(font.Measure(candidate).width) <= maxWidth) {
      line = std::move(candidate);
    } else {
      out.push_back(std::move(line));
      line = std::move(word);
    }
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> BreakLines(const Font& font, const std::string& text, float maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty paragraph still adds a line: "a\n" gives "a" and "".
    if (maxWidth > 0 && !paragraph.empty()) WrapParagraph(font, paragraph, maxWidth, lines);
    else lines.push_back(std::move(paragraph));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace engine::TextLayout
