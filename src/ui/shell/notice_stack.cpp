#include "shell/notice_stack.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basic/panel.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

// Cards are never the source of the event being handled: they go at once.
void destroy_now(QLayout* list, QWidget* w) {
  list->removeWidget(w);
  delete w;
}

}  // namespace

NoticeStack::NoticeStack(const Makers& make, QWidget* parent) : QWidget(parent), make_(make) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  box_ = new QVBoxLayout(this);
  make.theme.set_margins(box_, QMarginsF());
  make.theme.set_spacing(box_, 8);
  box_->addStretch(1);  // cards sit at the bottom and grow upward
}

void NoticeStack::push(const DialogueLine& line) {
  const Person who = line.who ? *line.who : Person{};
  const bool alarm = line.expr == "angry" || line.expr == "surprised";
  auto* card = new Panel(make_.theme, box(with_alpha(QColor(0xff, 0xfc, 0xf5), 0.96), 14, 10));
  card->set_accent(alarm ? C_WARN : C_SECONDARY, 6);
  card->set_shadow(QColor(0, 0, 0, 64), 5);
  card->setAttribute(Qt::WA_TransparentForMouseEvents);
  QHBoxLayout* row = make_.row(10);
  card->setLayout(row);
  row->addWidget(
      make_.portrait(who, 64, line.expr.empty() ? QStringLiteral("normal") : qs(line.expr)), 0,
      Qt::AlignVCenter);
  QVBoxLayout* col = make_.column(2);
  col->addWidget(make_.label(qs(who.name), 18, C_TITLE, true));
  col->addWidget(make_.wrap(qs(line.text), 20, C_TEXT));
  row->addLayout(col, 1);
  box_->addWidget(card);
  card->show();
  notices_.push_back(Notice{card, 0.0, false, {}});
  while (notices_.size() > static_cast<size_t>(NOTICE_MAX)) {
    // The oldest goes at once, without its fade; the others keep their time.
    if (notices_.front().card) destroy_now(box_, notices_.front().card);
    notices_.erase(notices_.begin());
  }
  Q_EMIT cards_changed();
}

void NoticeStack::step(double dt) {
  for (auto it = notices_.begin(); it != notices_.end();) {
    Notice& n = *it;
    n.age += dt;
    if (!n.card || n.age >= NOTICE_SEC + NOTICE_FADE) {
      if (n.card) destroy_now(box_, n.card);
      it = notices_.erase(it);
      Q_EMIT cards_changed();
      continue;
    }
    if (n.age > NOTICE_SEC) {
      if (!n.fading) {
        // Fade a picture of the card: its portrait and texts cannot take an
        // opacity of their own without an offscreen effect every frame.
        n.fading = true;
        n.picture = n.card->grab();
        n.card->setFixedSize(n.card->size());
        for (QWidget* child : n.card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
          child->hide();
      }
      n.card->set_snapshot(n.picture, 1.0 - (n.age - NOTICE_SEC) / NOTICE_FADE);
    }
    ++it;
  }
}

int NoticeStack::needed_height(int width) const {
  return box_->totalHeightForWidth(width);
}

QList<Panel*> NoticeStack::cards() const {
  QList<Panel*> out;
  for (const Notice& n : notices_)
    if (n.card) out.push_back(n.card);
  return out;
}

QList<double> NoticeStack::ages() const {
  QList<double> out;
  for (const Notice& n : notices_)
    if (n.card) out.push_back(n.age);
  return out;
}

}  // namespace nw::ui
