#pragma once
// The ten tag texts the program reads from a file and proposes for it, always in this order.
// Rows 7-9 exist only in version 2 tags.
#include <array>
#include <cstddef>
#include <string>
#include <utility>

enum class TagText {
  kTrackNumber,
  kTitle,
  kArtist,
  kAlbum,
  kYear,
  kGenre,
  kComment,
  kCopyright,
  kUrl,
  kEncoder,
};
inline constexpr std::size_t kTagTextCount = 10;

class CTagTexts {
 public:
  const std::string& Get(TagText which) const { return m_texts[Index(which)]; }
  void Set(TagText which, std::string text) { m_texts[Index(which)] = std::move(text); }
  void ClearAll() { m_texts.fill(std::string()); }

 private:
  static std::size_t Index(TagText which) { return static_cast<std::size_t>(which); }

  std::array<std::string, kTagTextCount> m_texts;
};

// The texts proposed for the loaded file; what the Repair command writes.
class CTagProposal : public CTagTexts {};
