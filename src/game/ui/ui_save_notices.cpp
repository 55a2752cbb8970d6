// What the player reads when the save cannot do its job, and when it can again.
#include "engine/prefs.h"
#include "game/ui/ui.h"

namespace tavuli {

namespace {

struct SaveNoticeRow {
  SaveNotice notice;
  const char* text;
};

constexpr SaveNoticeRow kSaveNotices[] = {
    {SaveNotice::Damaged, "セーブデータが壊れていました\n元のデータは別の名前で残してあります"},
    {SaveNotice::DamagedNotKept,
     "セーブデータが壊れていました\n上書きしないよう、保存せずに進めます"},
    {SaveNotice::Unreadable,
     "セーブデータを読み込めませんでした\n上書きしないよう、保存せずに進めます"},
    {SaveNotice::InUse, "このゲームがもう一つ起動しています\nこちらでは保存せずに進めます"},
    {SaveNotice::NoSpace, "ゲームを保存できませんでした\n保存先の空き容量が足りません"},
    {SaveNotice::NotAllowed, "ゲームを保存できませんでした\n保存先に書き込む権限がありません"},
    {SaveNotice::WriteFailed, "ゲームを保存できませんでした\n保存先で読み書きのエラーが起きました"},
    {SaveNotice::SavingAgain, "ゲームを保存できるようになりました"},
    {SaveNotice::KeptAside,
     "別のゲームが新しい世界を保存していました\nこちらの世界は別の名前で残してあります"},
};

}  // namespace

void Ui::ShowSaveNotice(SaveNotice notice) {
  for (const SaveNoticeRow& row : kSaveNotices) {
    if (row.notice != notice) continue;
    // A damaged save was kept aside and saving goes on: told once. Every other notice but the
    // last means the world is not being saved, which the player must not lose sight of.
    if (notice == SaveNotice::SavingAgain)
      standingNotice.clear();
    else if (notice != SaveNotice::Damaged)
      standingNotice = row.text;
    ShowMessageText(row.text);
  }
}

}  // namespace tavuli
