// What the player reads when the save cannot do its job, and when it can again: a box over the
// game that the player closes, and a line at the top of the menu while the cause lasts.
#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "game/ui/pager.h"
#include "game/ui/ui.h"

namespace tavuli {

namespace {

// What a notice is about: a newer notice about the same thing takes the older one's place.
enum class Topic {
  Reading,  // what became of the save that was read
  Holder,   // another game holds the save
  Writing,  // the last save failed
  Passing,  // good news: nothing stands
};

struct SaveNoticeRow {
  SaveNotice notice;
  const char* text;
  // (a row of a notice and its text alone tells of another game that holds the save)
  Topic topic = Topic::Holder;
  // Where the game runs in a browser, what the player can do differs: "" means the same text.
  const char* inBrowser = "";
  bool clearedBySaving = true;  // resolved once saving works again
  // What the menu says of it where it has only a corner for it.
  const char* label = "保存停止中";
};

constexpr SaveNoticeRow kSaveNotices[] = {
    {SaveNotice::Damaged, "セーブデータが壊れていました\n元のデータは別の名前で残してあります",
     Topic::Reading, "", false, "データ破損"},
    {SaveNotice::DamagedNotKept,
     "セーブデータが壊れていました\n上書きしないよう、保存せずに進めます", Topic::Reading},
    {SaveNotice::Unreadable,
     "セーブデータを読み込めませんでした\n上書きしないよう、保存せずに進めます", Topic::Reading},
    {SaveNotice::InUse,
     "このゲームがもう一つ起動中です\nもう一方が終わるまで、こちらでは保存せずに進めます",
     Topic::Holder},
    {SaveNotice::NoSpace,
     "ゲームを保存できませんでした\n保存先の空き容量が足りません。"
     "不要なファイルを消して空きを作ってください。"
     "ユニットを切り替えたときや終了するときに、もう一度保存します",
     Topic::Writing,
     "ゲームを保存できませんでした\nブラウザの保存領域がいっぱいです。"
     "ブラウザの設定で、ほかのサイトのデータを消して空きを作ってください。"
     "ユニットを切り替えたときに、もう一度保存します",
     true, "保存に失敗"},
    {SaveNotice::NotAllowed, "ゲームを保存できませんでした\n保存先に書き込む権限がありません",
     Topic::Writing, "", true, "保存に失敗"},
    {SaveNotice::WriteFailed, "ゲームを保存できませんでした\n保存先で読み書きのエラーが起きました",
     Topic::Writing, "", true, "保存に失敗"},
    {SaveNotice::SavingAgain, "ゲームを保存できるようになりました", Topic::Passing},
    {SaveNotice::KeptAside,
     "別のゲームが新しい世界を保存していました\nこちらの世界は上書きせず、別の名前で残します",
     Topic::Holder, "", false, "別名で保存済み"},
};

const SaveNoticeRow* rowOf(SaveNotice notice) {
  for (const SaveNoticeRow& row : kSaveNotices)
    if (row.notice == notice) return &row;
  return nullptr;
}

GameObject* child(const ObjectRef& canvas, const char* path) {
  return canvas ? canvas->findChild(path).get() : nullptr;
}

void setText(GameObject* o, const std::string& text) {
  if (UiText* t = o ? o->get<UiText>() : nullptr) t->text = text;
}

// The first line of a notice: what happened, without what follows from it.
std::string headline(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string Ui::saveNoticeText(SaveNotice notice) const {
  const SaveNoticeRow* row = rowOf(notice);
  if (!row) return "";
  // A front end that cannot quit is a browser's page (a phone's or a computer's).
  const bool browser = scene().hasEngine() && !engine().services().canQuit();
  return browser && *row->inBrowser ? row->inBrowser : row->text;
}

std::string Ui::standingNoticeText() const {
  std::string text;
  for (SaveNotice n : standingNotices) {
    if (!text.empty()) text += "\n";
    text += saveNoticeText(n);
  }
  return text;
}

bool Ui::saveNoticeOpen() const {
  const GameObject* box = child(Canvasゲーム, kNoticeBox);
  return box && box->activeSelf();
}

void Ui::CloseSaveNotice() {
  if (GameObject* box = child(Canvasゲーム, kNoticeBox)) box->SetActive(false);
}

void Ui::ShowSaveNotice(SaveNotice notice) {
  const SaveNoticeRow* row = rowOf(notice);
  if (!row) return;
  GameObject* box = child(Canvasゲーム, kNoticeBox);
  if (row->topic == Topic::Passing) {
    // Saving works again: what it resolves stops standing, and a box that told of it goes.
    const bool wasShown = saveNoticeOpen() && !standingNotices.empty();
    const SaveNotice shown = wasShown ? standingNotices.front() : notice;
    standingNotices.erase(std::remove_if(standingNotices.begin(), standingNotices.end(),
                                         [](SaveNotice n) {
                                           const SaveNoticeRow* r = rowOf(n);
                                           return !r || r->clearedBySaving;
                                         }),
                          standingNotices.end());
    if (wasShown &&
        std::find(standingNotices.begin(), standingNotices.end(), shown) == standingNotices.end()) {
      if (standingNotices.empty())
        CloseSaveNotice();
      else
        setText(child(Canvasゲーム, kNoticeText), saveNoticeText(standingNotices.front()));
    }
    ShowMessageText(saveNoticeText(notice));
  } else {
    standingNotices.erase(std::remove_if(standingNotices.begin(), standingNotices.end(),
                                         [&](SaveNotice n) {
                                           const SaveNoticeRow* r = rowOf(n);
                                           return !r || r->topic == row->topic;
                                         }),
                          standingNotices.end());
    standingNotices.insert(standingNotices.begin(), notice);
    setText(child(Canvasゲーム, kNoticeText), saveNoticeText(notice));
    if (box) box->SetActive(true);
    // a new notice opens on its first page
    if (Pager* pager = box ? box->get<Pager>() : nullptr) pager->page = 0;
  }
  showStandingInMenu();
}

void Ui::showStandingInMenu() {
  std::string headlines, labels;
  for (SaveNotice n : standingNotices) {
    headlines += (headlines.empty() ? "" : "　") + headline(saveNoticeText(n));
    const SaveNoticeRow* row = rowOf(n);
    const std::string label = row ? row->label : "";
    if (labels.find(label) == std::string::npos) labels += (labels.empty() ? "" : "\n") + label;
  }
  setText(child(Canvasメニュー, kNoticeMenuText), standingNoticeText());
  setText(child(Canvasメニュー, kNoticeMenuHeadlines), headlines);
  setText(child(Canvasメニュー, kNoticeMenuLabels), labels);
  if (GameObject* line = child(Canvasメニュー, kNoticeMenuLine))
    line->SetActive(!standingNotices.empty());
}

void Ui::carryNoticesOver(const std::vector<SaveNotice>& standing) {
  standingNotices.clear();
  for (SaveNotice n : standing)
    if (n != SaveNotice::Damaged) standingNotices.push_back(n);
  showStandingInMenu();
}

}  // namespace tavuli
