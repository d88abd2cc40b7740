/*
 * Turns a registry script into a tree of RegistryScriptKey in two passes. Tokenize splits the text
 * into the symbols { } =, quoted strings and bare words. Parser then walks the tokens with one
 * cursor: Name, Symbol and Keyword each consume a token only when it matches, so a failed test
 * leaves the position unchanged for the next one. Names and texts pass through Expand, which
 * substitutes %NAME% after tokenizing. Any error, from an unterminated quote to an unknown
 * replacement, makes ParseRegistryScript return nothing rather than a partial tree.
 */
#include "app/registry_script.h"

#include <cctype>

namespace {

struct Token {
  enum class Kind { kSymbol, kWord, kQuoted };
  Kind kind;
  std::string text;
};

// Fails only on a quote that is never closed; whitespace only separates tokens.
bool Tokenize(std::string_view script, std::vector<Token>& tokens) {
  constexpr std::string_view kSymbols = "{}=";
  size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (kSymbols.find(c) != std::string_view::npos) {
      tokens.push_back({Token::Kind::kSymbol, std::string(1, c)});
      ++i;
    } else if (c == '\'') {
      std::string text;  // '' inside quotes is one quote
      for (++i;; ++i) {
        // The script ended before the closing quote.
        if (i >= script.size()) return false;
        if (script[i] != '\'') {
          text += script[i];
        } else if (i + 1 < script.size() && script[i + 1] == '\'') {
          text += '\'';
          ++i;
        } else {
          break;
        }
      }
      // Steps past the closing quote.
      ++i;
      tokens.push_back({Token::Kind::kQuoted, std::move(text)});
    } else {
      // A word runs up to whitespace, a symbol or a quote, so HKCR{ yields the two tokens HKCR and
      // {.
      const size_t start = i;
      while (i < script.size() && !std::isspace(static_cast<unsigned char>(script[i])) &&
             kSymbols.find(script[i]) == std::string_view::npos && script[i] != '\'') {
        ++i;
      }
      tokens.push_back({Token::Kind::kWord, std::string(script.substr(start, i - start))});
    }
  }
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, const std::map<std::string, std::string>& replacements)
      : tokens_(std::move(tokens)), replacements_(replacements) {}

  bool Script(std::vector<RegistryScriptKey>& roots) {
    while (pos_ < tokens_.size()) {
      RegistryScriptKey root;
      // Each top-level entry must be a name followed by a braced body; an empty script yields no
      // roots and succeeds.
      if (!Name(root.name) || !Symbol('{') || !Body(root)) return false;
      roots.push_back(std::move(root));
    }
    return true;
  }

 private:
  // Values and keys up to the closing brace of `key`.
  bool Body(RegistryScriptKey& key) {
    for (;;) {
      // Running out of tokens before the closing brace is an error.
      if (pos_ >= tokens_.size()) return false;
      if (Symbol('}')) return true;
      // Only a bare word counts as a keyword, so a key literally named val must be written quoted,
      // 'val'.
      if (Keyword("val")) {
        std::string name;
        std::string data;
        if (!Name(name) || !Symbol('=') || !Text(data)) return false;
        key.values.emplace_back(std::move(name), std::move(data));
        continue;
      }
      RegistryScriptKey subkey;
      if (Keyword("NoRemove")) {
        subkey.removal = RegistryScriptKey::Removal::kNever;
      } else if (Keyword("ForceRemove")) {
        subkey.removal = RegistryScriptKey::Removal::kWhole;
      }
      // An empty name would address the parent key itself.
      if (!Name(subkey.name) || subkey.name.empty()) return false;
      // name = s 'text' sets the key's default value.
      if (Symbol('=')) {
        std::string data;
        if (!Text(data)) return false;
        subkey.defaultValue = std::move(data);
      }
      // Without an opening brace the key has no body of its own.
      if (Symbol('{') && !Body(subkey)) return false;
      key.subkeys.push_back(std::move(subkey));
    }
  }

  // s 'text': the only value type the program's scripts use.
  bool Text(std::string& data) { return Keyword("s") && Name(data); }

  bool Name(std::string& name) {
    // Accepts a bare word or a quoted string; both are expanded.
    if (pos_ >= tokens_.size() || tokens_[pos_].kind == Token::Kind::kSymbol) return false;
    return Expand(tokens_[pos_++].text, name);
  }

  bool Symbol(char symbol) {
    // Every symbol token holds exactly one character, so text[0] is always there.
    if (pos_ >= tokens_.size() || tokens_[pos_].kind != Token::Kind::kSymbol || tokens_[pos_].text[0] != symbol) {
      return false;
    }
    ++pos_;
    return true;
  }

  bool Keyword(std::string_view word) {
    if (pos_ >= tokens_.size() || tokens_[pos_].kind != Token::Kind::kWord ||
        !EqualsIgnoringCase(tokens_[pos_].text, word)) {
      return false;
    }
    ++pos_;
    return true;
  }

  // Example: "%%" gives "%", "%MODULE%" gives the MODULE entry of the table, and a % with no
  // closing % fails.
  bool Expand(const std::string& text, std::string& out) const {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') {
        out += text[i];
        continue;
      }
      const size_t end = text.find('%', i + 1);
      if (end == std::string::npos) return false;
      if (end == i + 1) {
        out += '%';
      } else {
        // Replacement names are matched exactly, case included.
        const auto found = replacements_.find(text.substr(i + 1, end - i - 1));
        if (found == replacements_.end()) return false;
        out += found->second;
      }
      i = end;
    }
    return true;
  }

  std::vector<Token> tokens_;
  // Holds the caller's table by reference, so the parser must not outlive it.
  const std::map<std::string, std::string>& replacements_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<RegistryScriptKey>> ParseRegistryScript(
    std::string_view script, const std::map<std::string, std::string>& replacements) {
  std::vector<Token> tokens;
  if (!Tokenize(script, tokens)) return std::nullopt;
  std::vector<RegistryScriptKey> roots;
  // The parser is a temporary of this statement, so its reference to replacements stays valid
  // throughout.
  if (!Parser(std::move(tokens), replacements).Script(roots)) return std::nullopt;
  return roots;
}
