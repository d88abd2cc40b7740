/*
 * Fills the ten tag texts from the held ID3 tag, passing the genre row through the genre decoder
 * and every other row straight through.
 */
#include "tags/tag_info.h"

#include "tags/genres.h"
#include "tags/id3_tag.h"

void CTagInfo::ReadTag(const std::string& path) {
  ClearAll();
  if (!m_pTag || path.empty()) return;
  for (std::size_t i = 0; i < kTagTextCount; ++i) {
    const auto which = static_cast<TagText>(i);
    Set(which, which == TagText::kGenre ? GetGenre() : GetFrameText(which));
  }
}

std::string CTagInfo::GetFrameText(TagText which) const { return m_pTag ? m_pTag->GetText(which) : std::string(); }

std::string CTagInfo::GetGenre() const { return DecodeGenre(GetFrameText(TagText::kGenre)); }
