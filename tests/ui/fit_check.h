// Whether a screen fits a phone: every visible widget under a root is walked,
// and each fault is named by the widget's path and size. A fault is a text
// under 12 logical px, a control a finger presses under 44 logical px in its
// short side or less than 8 px from another one beside it, a child that
// reaches outside its parent (a list inside a scroll view may run past the
// view's bottom, where the view scrolls, but not past its sides), a text that
// does not fit the widget that shows it, or two widgets of one layout on top
// of each other.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontInfo>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "basic/button.h"
#include "basic/label.h"

namespace nw::test {

inline constexpr int MIN_TEXT_PX = 12;
inline constexpr int MIN_TOUCH_PX = 44;
inline constexpr int MIN_TOUCH_GAP_PX = 8;

inline QString short_text(const QString& t) {
  QString one = t;
  one.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return one.size() > 16 ? one.left(16) + QStringLiteral("…") : one;
}

// "MainScreen/QStackedWidget/ContractsPage/…/nw::ui::Button'계약하기'".
inline QString widget_path(const QWidget* w, const QWidget* root) {
  QStringList parts;
  for (const QWidget* at = w; at; at = at->parentWidget()) {
    QString part = QString::fromUtf8(at->metaObject()->className());
    part.remove(QStringLiteral("nw::ui::"));
    if (!at->objectName().isEmpty()) part += QLatin1Char('#') + at->objectName();
    if (auto* l = qobject_cast<const ui::Label*>(at))
      part += QLatin1Char('\'') + short_text(l->text()) + QLatin1Char('\'');
    else if (auto* b = qobject_cast<const QAbstractButton*>(at); b && !b->text().isEmpty())
      part += QLatin1Char('\'') + short_text(b->text()) + QLatin1Char('\'');
    parts.prepend(part);
    if (at == root) break;
  }
  return parts.join(QLatin1Char('/'));
}

inline int text_px(const QWidget* w) {
  const int px = w->font().pixelSize();
  return px > 0 ? px : QFontInfo(w->font()).pixelSize();
}

// Every widget that a layout under `layout` places, sub-layouts included.
inline void managed(QLayout* layout, QList<QWidget*>& out) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* w = item->widget())
      out.push_back(w);
    else if (QLayout* sub = item->layout())
      managed(sub, out);
  }
}

class FitCheck {
 public:
  explicit FitCheck(const QWidget* root) : root_(root) {}

  std::vector<std::string> faults;

  void walk(QWidget* w) {
    walk_under(w);
    check_gaps();
  }

  void walk_under(QWidget* w) {
    if (w->isHidden()) return;
    check_text(w);
    check_touch(w);
    if (w != root_ && w->parentWidget() && !w->isWindow()) check_inside(w);
    check_siblings(w);
    for (QObject* o : w->children())
      if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow()) walk_under(child);
  }

  void fault(const QWidget* w, const QString& what) {
    faults.push_back(QStringLiteral("%1 (%2×%3): %4")
                         .arg(widget_path(w, root_))
                         .arg(w->width())
                         .arg(w->height())
                         .arg(what)
                         .toStdString());
  }

 private:
  void check_text(QWidget* w) {
    bool shows_text = false;
    if (auto* l = qobject_cast<ui::Label*>(w)) {
      shows_text = !l->text().isEmpty();
      if (shows_text) {
        const bool wraps = l->hasHeightForWidth();
        const int need = wraps ? l->heightForWidth(l->width()) : l->sizeHint().height();
        if (need > l->height()) fault(w, QStringLiteral("text needs %1 px of height").arg(need));
        if (!wraps && l->sizeHint().width() > l->width())
          fault(w, QStringLiteral("text needs %1 px of width").arg(l->sizeHint().width()));
      }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      shows_text = !b->text().isEmpty();
      if (shows_text) {
        const QSize need = b->fontMetrics().size(0, b->text());
        if (need.width() > b->width() || need.height() > b->height())
          fault(w, QStringLiteral("text needs %1×%2 px").arg(need.width()).arg(need.height()));
      }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      shows_text = c->count() > 0;
      if (shows_text && c->hasHeightForWidth() && c->heightForWidth(c->width()) > c->height())
        fault(
            w,
            QStringLiteral("its choice needs %1 px of height").arg(c->heightForWidth(c->width())));
    }
    if (shows_text && text_px(w) < MIN_TEXT_PX)
      fault(w, QStringLiteral("text of %1 px").arg(text_px(w)));
  }

  void check_touch(QWidget* w) {
    const bool pressed = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
    if (!pressed || w->testAttribute(Qt::WA_TransparentForMouseEvents)) return;
    if (std::min(w->width(), w->height()) < MIN_TOUCH_PX)
      fault(w, QStringLiteral("a control a finger presses, %1 px short side")
                   .arg(std::min(w->width(), w->height())));
    controls_.push_back(w);
  }

  // The layer a widget lies in: the root's child that holds it (the column of
  // pages, a dialog, the dialogue box).
  const QWidget* layer_of(const QWidget* w) const {
    while (w->parentWidget() && w->parentWidget() != root_) w = w->parentWidget();
    return w;
  }
  // The scrolled content a widget lies in, or nullptr: controls of two views
  // (or one scrolled out of sight) are never neighbours.
  static const QWidget* surface_of(const QWidget* w) {
    for (const QWidget* at = w->parentWidget(); at; at = at->parentWidget())
      if (auto* area = qobject_cast<const QAbstractScrollArea*>(at->parentWidget());
          area && area->viewport() == at)
        return at;
    return nullptr;
  }

  // Two controls of one layer and one surface with less than a thumb's
  // margin between them.
  void check_gaps() {
    for (size_t i = 0; i < controls_.size(); ++i) {
      const QWidget* a = controls_[i];
      const QRect ra(a->mapTo(root_, QPoint(0, 0)), a->size());
      for (size_t j = i + 1; j < controls_.size(); ++j) {
        const QWidget* b = controls_[j];
        if (a->isAncestorOf(b) || b->isAncestorOf(a) || layer_of(a) != layer_of(b) ||
            surface_of(a) != surface_of(b))
          continue;
        const QRect rb(b->mapTo(root_, QPoint(0, 0)), b->size());
        const int dx = std::max({0, rb.left() - ra.right() - 1, ra.left() - rb.right() - 1});
        const int dy = std::max({0, rb.top() - ra.bottom() - 1, ra.top() - rb.bottom() - 1});
        if (std::max(dx, dy) < MIN_TOUCH_GAP_PX)
          fault(b,
                QStringLiteral("%1 px from %2").arg(std::max(dx, dy)).arg(widget_path(a, root_)));
      }
    }
    controls_.clear();
  }

  void check_inside(QWidget* w) {
    const QWidget* parent = w->parentWidget();
    const QRect g = w->geometry();
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    if (area && area->viewport() == parent) {
      // The scrolled content: the view scrolls up and down, never sideways.
      if (g.left() < 0 || g.right() > parent->rect().right())
        fault(w, QStringLiteral("wider than the scroll view (%1 px)").arg(parent->width()));
      return;
    }
    if (!parent->rect().contains(g))
      fault(w, QStringLiteral("outside its parent (%1,%2 %3×%4 in %5×%6)")
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(parent->width())
                   .arg(parent->height()));
  }

  void check_siblings(QWidget* w) {
    if (!w->layout()) return;
    QList<QWidget*> placed;
    managed(w->layout(), placed);
    QList<QWidget*> shown;
    for (QWidget* c : placed)
      if (!c->isHidden() && c->width() > 0 && c->height() > 0) shown.push_back(c);
    for (qsizetype i = 0; i < shown.size(); ++i)
      for (qsizetype j = i + 1; j < shown.size(); ++j)
        if (shown[i]->geometry().intersects(shown[j]->geometry()))
          fault(shown[j], QStringLiteral("on top of %1").arg(widget_path(shown[i], root_)));
  }

  const QWidget* root_;
  std::vector<const QWidget*> controls_;
};

// Adds `faults` under a heading to the test's failures, one line each.
inline void expect_no_faults(const std::vector<std::string>& faults, const std::string& what) {
  if (faults.empty()) return;
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  ADD_FAILURE() << what << ": " << faults.size() << " faults" << all;
}

// The faults of everything shown under `root`.
inline std::vector<std::string> fit_faults(QWidget* root) {
  FitCheck check(root);
  check.walk(root);
  return check.faults;
}

}  // namespace nw::test
