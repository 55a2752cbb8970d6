/*
 * Looks up text lines by number in the first two tables of DataTextArray; the other methods do
 * nothing, return null or hand the name back unchanged.
 */
#include "ui/ui.h"

namespace tavuli {

void Ui::SetMessage(const std::string&, Ref<Unit>) {}
std::string Ui::CheckName(const std::string& CASE, Ref<Unit>) const { return CASE; }
void Ui::CheckMission(const std::string&) {}
void Ui::Sign出現表示(ObjectRef) {}
void Ui::signIcon生成(const std::string&, ObjectRef) {}
void Ui::sign効果方向生成(ObjectRef, ObjectRef) {}
void Ui::SetSign一時所有物(const std::string&, Ref<Unit>) {}
void Ui::SignHexEnter(Ref<Hex>) {}
SpritePtr Ui::SpriteIcon(const std::string&) const { return nullptr; }
void Ui::BtmSwich表示() {}
void Ui::Mode切替(const std::string&) {}

// Returns a reference, so the fallback is static and outlives the call. With 10 lines, 9 is the
// last; -1 and 10 give the empty string.
const std::string& Ui::term(int line) const {
  static const std::string kEmpty;
  if (DataTextArray.empty() || line < 0 || size_t(line) >= DataTextArray[0].size()) return kEmpty;
  return DataTextArray[0][size_t(line)];
}
const std::string& Ui::text(int line) const {
  static const std::string kEmpty;
  if (DataTextArray.size() < 2 || line < 0 || size_t(line) >= DataTextArray[1].size()) return kEmpty;
  return DataTextArray[1][size_t(line)];
}

void Ui::bind(Binder&) {}

}  // namespace tavuli
