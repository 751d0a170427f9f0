#include "platform/anchored_layout.h"

#include "platform/form_fit.h"

#include <QEvent>
#include <QWidget>

QRect AnchoredRect(const QRect& design, Anchors a, QSize designSize, QSize now) {
  const int dw = now.width() - designSize.width();
  const int dh = now.height() - designSize.height();
  int x = design.x(), y = design.y(), w = design.width(), h = design.height();
  if (a.right) {
    if (a.left)
      w += dw;
    else
      x += dw;
  }
  if (a.bottom) {
    if (a.top)
      h += dh;
    else
      y += dh;
  }
  return QRect(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

AnchoredLayout::AnchoredLayout(QWidget* window, QSize designSize)
    : QObject(window), window_(window), designSize_(designSize) {
  window_->installEventFilter(this);
  // Every form built here gets the platform's text fitting and on-screen placement.
  FormFit::Install();
}

void AnchoredLayout::Add(QWidget* control, const QRect& design, Anchors anchors) {
  entries_.push_back({control, design, anchors});
}

QRect AnchoredLayout::Design(const QWidget* control) const {
  for (const Entry& e : entries_)
    if (e.control == control) return e.design;
  return {};
}

void AnchoredLayout::Apply() {
  const QSize now = window_->size();
  // Entries are in creation order, so a container is placed before the
  // controls it holds. A control inside a container (a page panel's page, a
  // group box) keeps its anchors within that container: when the container
  // moves or grows, what it holds goes with it.
  for (const Entry& e : entries_) {
    if (!e.control) continue;
    QWidget* parent = e.control->parentWidget();
    const Entry* box = nullptr;
    for (QWidget* p = parent; p && p != window_ && !box; p = p->parentWidget())
      for (const Entry& c : entries_)
        if (c.control == p) {
          box = &c;
          break;
        }
    QRect r;
    if (box) {
      const QPoint boxAt = box->control->mapTo(window_, QPoint(0, 0));
      r = AnchoredRect(e.design.translated(-box->design.topLeft()), e.anchors, box->design.size(), box->control->size());
      r.translate(boxAt);
    } else {
      r = AnchoredRect(e.design, e.anchors, designSize_, now);
    }
    if (parent && parent != window_) r.translate(-parent->mapTo(window_, QPoint(0, 0)));
    e.control->setGeometry(r);
  }
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}
