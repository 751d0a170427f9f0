// The platform's text-fit rule and window placement, on small forms: a
// caption too wide for its control shrinks one pixel at a time down to 9
// pixels, then is elided with its whole text as tip; a later, shorter text
// gets the designed font back; labels side by side keep apart; a field's
// text is never cut; a window opens inside the available area, never larger
// and never with a larger minimum.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "../difference/drawn_text.h"
#include "platform/anchored_layout.h"
#include "platform/form_fit.h"

namespace {

QFont Pixels(int px) {
  QFont f;
  f.setPixelSize(px);
  return f;
}

int Px(const QWidget* w) { return QFontInfo(w->font()).pixelSize(); }

// A layout that counts how often it is walked (its items counted or read).
class CountingLayout : public QLayout {
 public:
  mutable int walks = 0;
  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override {
    ++walks;
    return static_cast<int>(items_.size());
  }
  QLayoutItem* itemAt(int i) const override {
    ++walks;
    return i >= 0 && i < items_.size() ? items_[i] : nullptr;
  }
  QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
  QSize sizeHint() const override { return {}; }
  ~CountingLayout() override { qDeleteAll(items_); }

 private:
  QList<QLayoutItem*> items_;
};

}  // namespace

class FormFitTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { FormFit::Install(); }

  // Each kind of control, with no free room beside it, with a caption that
  // fits at its font, one that fits only smaller, and one that does not fit
  // even at the floor.
  void captionsShrinkThenElide_data() {
    QTest::addColumn<QString>("kind");
    for (const char* k : {"label", "button", "check", "radio", "group"}) QTest::newRow(k) << QString::fromLatin1(k);
  }
  void captionsShrinkThenElide() {
    QFETCH(QString, kind);
    QWidget form;
    form.resize(400, 200);
    // A panel just the control's size: nothing beside it to take.
    auto* panel = new QWidget(&form);
    panel->setGeometry(10, 10, 120, kind == u"group" ? 60 : 24);
    QWidget* c = nullptr;
    auto setText = [&](const QString& t) {
      if (auto* l = qobject_cast<QLabel*>(c)) l->setText(t);
      else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(t);
      else if (auto* g = qobject_cast<QGroupBox*>(c)) g->setTitle(t);
    };
    if (kind == u"label") c = new QLabel(panel);
    if (kind == u"button") c = new QPushButton(panel);
    if (kind == u"check") c = new QCheckBox(panel);
    if (kind == u"radio") c = new QRadioButton(panel);
    if (kind == u"group") c = new QGroupBox(panel);
    c->setFont(Pixels(14));
    c->setGeometry(0, 0, 120, kind == u"group" ? 60 : 24);
    form.show();

    setText(QStringLiteral("Short"));
    QCoreApplication::processEvents();
    QCOMPARE(Px(c), 14);
    QVERIFY(FormFit::Fits(c));

    // Wider than the room at 14 px, narrow enough at some size down to 9.
    QString medium = QStringLiteral("Production Date");
    while (QFontMetrics(Pixels(9)).horizontalAdvance(medium + u'x') < FormFit::TextRoom(c).width()) medium += u'x';
    setText(medium);
    form.grab();
    QVERIFY2(Px(c) < 14 && Px(c) >= FormFit::kFloorPixels, qPrintable(QString::number(Px(c))));
    QCOMPARE(FormFit::ShownText(c), medium);
    QVERIFY(FormFit::Fits(c));

    // Too wide even at 9 px: elided, the whole text is the tip; a shortened
    // caption is not shown whole.
    const QString longText = QStringLiteral("Acquire, store and analyze color spectra of every kind");
    setText(longText);
    form.grab();
    QCOMPARE(Px(c), FormFit::kFloorPixels);
    QVERIFY(FormFit::ShownText(c) != longText);
    QVERIFY(FormFit::ShownText(c).endsWith(QChar(0x2026)));
    QCOMPARE(c->toolTip(), longText);
    QCOMPARE(FormFit::FullText(c), longText);
    QVERIFY(!FormFit::Fits(c));
    QCOMPARE(c->geometry(), QRect(0, 0, 120, kind == u"group" ? 60 : 24));

    // A short text again: the designed font, no tip.
    setText(QStringLiteral("Short"));
    form.grab();
    QCOMPARE(Px(c), 14);
    QCOMPARE(FormFit::ShownText(c), QStringLiteral("Short"));
    QVERIFY(c->toolTip().isEmpty());
  }

  // A caption that shows a number is never elided: its first digits would
  // read as another number ("-288018..." for -2880189.0). It takes free room
  // beside it and a smaller font as any caption; with no room even then it
  // shows "###", with the whole number as its tip.
  void numbersShownWholeOrAsASign_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("roomBeside");
    QTest::newRow("number, room beside") << QStringLiteral("-2880189.0") << true;
    QTest::newRow("number, walled in") << QStringLiteral("-2880189.0") << false;
    QTest::newRow("exponent, walled in") << QStringLiteral("1e+308") << false;
    QTest::newRow("number and unit, walled in") << QStringLiteral("13000 K") << false;
  }
  void numbersShownWholeOrAsASign() {
    QFETCH(QString, text);
    QFETCH(bool, roomBeside);
    QWidget form;
    form.resize(400, 100);
    auto* l = new QLabel(&form);
    l->setFont(Pixels(14));
    l->setGeometry(100, 30, 24, 20);
    if (!roomBeside) {
      (new QPushButton(QStringLiteral("L"), &form))->setGeometry(60, 20, 38, 40);
      (new QPushButton(QStringLiteral("R"), &form))->setGeometry(126, 20, 38, 40);
    }
    form.show();
    l->setText(text);
    form.grab();
    QCOMPARE(FormFit::FullText(l), text);
    // What the label draws, measured here in its font against its contents
    // rectangle: the fitting's own judgement of room is what is checked.
    const std::vector<DifferenceTest::DrawnTextItem> drawn = DifferenceTest::TextRecorder::Of(l);
    QCOMPARE(drawn.size(), std::size_t{1});
    QCOMPARE(drawn.front().pixelSize, Px(l));
    const double width = QFontMetricsF(l->font()).horizontalAdvance(drawn.front().text);
    const int room = l->contentsRect().width();
    QVERIFY2(width <= room,
             qPrintable(QStringLiteral("\"%1\" (%2 px) in %3 px").arg(drawn.front().text).arg(width).arg(room)));
    if (roomBeside) {
      QCOMPARE(drawn.front().text, text);
      QVERIFY(Px(l) >= FormFit::kFloorPixels);
    } else {
      QCOMPARE(drawn.front().text, QStringLiteral("###"));
      QCOMPARE(l->toolTip(), text);
    }
    // A number that fits again is shown as it is, without the tip.
    l->setText(QStringLiteral("1.5"));
    form.grab();
    QCOMPARE(FormFit::ShownText(l), QStringLiteral("1.5"));
    QVERIFY(l->toolTip().isEmpty());
  }

  // A caption of which only one part may be shortened (a name before the
  // reason a run stopped): too wide even at 9 px, that part alone is
  // shortened, from its end down to an ellipsis, the rest whole; the caption
  // then fits and its whole text is the tip. Only a rest too wide even with
  // the part's ellipsis is elided as any caption is; a text set later in the
  // ordinary way is fitted as any other.
  void aCaptionShortensOnlyItsNamedPart_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");  // "whole", "part" (the part shortened) or "end" (elided at its end)
    QTest::newRow("fits") << "Stopped at " << "P2" << ": lost" << "whole";
    QTest::newRow("a long name") << "Stopped at " << "R000-G128-B255 display corner, left of the centre mark"
                                 << ": the instrument was lost" << "part";
    QTest::newRow("a long name at the start") << "" << "R000-G128-B255 display corner, left of the centre mark"
                                              << " not kept" << "part";
    QTest::newRow("a rest too long") << "Stopped at " << "P2"
                                     << ": the library i1Pro64.dll (libi1Pro64.so) is not installed beside the program"
                                     << "end";
  }
  void aCaptionShortensOnlyItsNamedPart() {
    QFETCH(QString, before);
    QFETCH(QString, part);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    QWidget form;
    form.resize(400, 100);
    auto* panel = new QWidget(&form);  // nothing beside the label to take
    panel->setGeometry(10, 10, 200, 20);
    auto* l = new QLabel(panel);
    l->setFont(Pixels(13));
    l->setGeometry(0, 0, 200, 20);
    form.show();
    const QString full = before + part + after;
    FormFit::SetCaption(l, before, part, after);
    form.grab();
    QCOMPARE(FormFit::FullText(l), full);
    const QString text = FormFit::ShownText(l);
    if (shown == u"whole") {
      QCOMPARE(text, full);
      QCOMPARE(Px(l), 13);
    } else if (shown == u"part") {
      QCOMPARE(Px(l), FormFit::kFloorPixels);  // shrunk first, as every caption
      QVERIFY2(text.startsWith(before) && text.endsWith(after), qPrintable(text));
      const QString name = text.mid(before.size(), text.size() - before.size() - after.size());
      QVERIFY2(name.endsWith(QChar(0x2026)) && part.startsWith(name.chopped(1)), qPrintable(text));
      QVERIFY2(FormFit::Fits(l), qPrintable(text));
      QCOMPARE(l->toolTip(), full);
    } else {
      QVERIFY2(text.endsWith(QChar(0x2026)) && !text.endsWith(after), qPrintable(text));
      QVERIFY(!FormFit::Fits(l));
      QCOMPARE(l->toolTip(), full);
    }
    // The same long text set the ordinary way is cut at its end.
    l->setText(QStringLiteral("Stopped at R000-G128-B255 display corner, left of the centre mark: lost"));
    form.grab();
    QVERIFY(FormFit::ShownText(l).endsWith(QChar(0x2026)));
    QVERIFY(!FormFit::Fits(l));
  }

  // A caption too wide for its rectangle first takes free room beside it,
  // the way its text runs, keeping its font: never over a sibling on its
  // row (a wall), never out of its parent. A check box's indicator stays
  // put, so a wall on its right leaves it the smaller font. With a short
  // text again the control is back in its design rectangle. A popup is made
  // wide enough for its widest item.
  void captionsTakeFreeRoomFirst_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("wallOnTheRight");
    QTest::addColumn<QString>("grows");
    QTest::newRow("label") << QStringLiteral("label") << false << QStringLiteral("right");
    QTest::newRow("label, wall on the right") << QStringLiteral("label") << true << QStringLiteral("left");
    QTest::newRow("right-aligned label") << QStringLiteral("right label") << false << QStringLiteral("left");
    QTest::newRow("centred label") << QStringLiteral("centred label") << false << QStringLiteral("both");
    QTest::newRow("check box") << QStringLiteral("check") << false << QStringLiteral("right");
    QTest::newRow("check box, wall on the right") << QStringLiteral("check") << true << QStringLiteral("none");
    QTest::newRow("button") << QStringLiteral("button") << false << QStringLiteral("both");
    QTest::newRow("popup") << QStringLiteral("popup") << false << QStringLiteral("right");
    QTest::newRow("popup, wall on the right") << QStringLiteral("popup") << true << QStringLiteral("left");
  }
  void captionsTakeFreeRoomFirst() {
    QFETCH(QString, kind);
    QFETCH(bool, wallOnTheRight);
    QFETCH(QString, grows);
    const QString text = QStringLiteral("Spectral Reference");
    QWidget form;
    form.resize(420, 100);
    QWidget* c = nullptr;
    QComboBox* popup = nullptr;
    if (kind.endsWith(u"label")) {
      auto* l = new QLabel(text, &form);
      if (kind == u"right label") l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (kind == u"centred label") l->setAlignment(Qt::AlignCenter);
      c = l;
    }
    if (kind == u"check") c = new QCheckBox(text, &form);
    if (kind == u"button") c = new QPushButton(text, &form);
    if (kind == u"popup") {
      popup = new QComboBox(&form);
      popup->addItems({QStringLiteral("Ok"), text});
      c = popup;
    }
    c->setFont(Pixels(14));
    // Designed 40 pixels too narrow for the text at its font.
    c->setGeometry(160, 30, 200, 24);
    const int frame = 200 - FormFit::TextRoom(c).width();
    const QRect design(160, 30, QFontMetrics(Pixels(14)).horizontalAdvance(text) - 40 + frame, 24);
    c->setGeometry(design);
    // Walls: a button on the left with 100 pixels between, and one 3 pixels
    // to the right, or far off.
    auto* left = new QPushButton(QStringLiteral("L"), &form);
    left->setGeometry(0, 20, 60, 40);
    auto* right = new QPushButton(QStringLiteral("R"), &form);
    right->setGeometry(wallOnTheRight ? design.right() + 3 : 400, 20, 20, 40);
    form.show();
    form.grab();

    const QRect now = c->geometry();
    QVERIFY(form.rect().contains(now));
    QVERIFY(!now.intersects(left->geometry()));
    QVERIFY(!now.intersects(right->geometry()));
    QCOMPARE(now.top(), design.top());
    QCOMPARE(now.height(), design.height());
    if (grows == u"right") QVERIFY(now.left() == design.left() && now.right() > design.right());
    if (grows == u"left") QVERIFY(now.left() < design.left() && now.right() <= design.right() + 1);
    if (grows == u"both") {
      QVERIFY(now.left() < design.left() && now.right() > design.right());
      QVERIFY(std::abs((design.left() - now.left()) - (now.right() - design.right())) <= 1);
    }
    if (grows == u"none") {
      QCOMPARE(now, design);
      QVERIFY(Px(c) < 14);
    } else {
      QCOMPARE(Px(c), 14);
    }
    if (popup) {
      // Chosen, the widest item is whole in the designed font.
      popup->setCurrentIndex(1);
      form.grab();
      QCOMPARE(Px(c), 14);
    }
    QVERIFY2(FormFit::Fits(c), qPrintable(QStringLiteral("%1 in %2").arg(FormFit::TextNeeds(c).width()).arg(FormFit::TextRoom(c).width())));
    QCOMPARE(FormFit::ShownText(c), text);

    // A short text gives the room back.
    if (auto* l = qobject_cast<QLabel*>(c)) l->setText(QStringLiteral("Ok"));
    if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(QStringLiteral("Ok"));
    if (popup) {
      popup->clear();
      popup->addItem(QStringLiteral("Ok"));
    }
    form.grab();
    QCOMPARE(c->geometry(), design);
    QCOMPARE(Px(c), 14);
  }

  // A caption keeps a space of its font inside the frame it stands in, a
  // group box's or the border a shape keeps out of its contents: one that
  // grows into free room stops there, one drawn against the frame gives
  // way (smaller, never cut). Before, they ran to a pixel from the frame.
  void captionsKeepASpaceInsideTheirFrame_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("group");  // else a shape with a 2 px border
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::newRow("label growing to the frame") << QStringLiteral("label") << true << 120 << 60;
    QTest::newRow("label drawn against the frame") << QStringLiteral("label") << true << 1 << 150;
    QTest::newRow("right-aligned label drawn against the frame") << QStringLiteral("right label") << true << 68 << 150;
    QTest::newRow("check box growing to the frame") << QStringLiteral("check") << true << 67 << 80;
    QTest::newRow("label against a shape's border") << QStringLiteral("label") << false << 0 << 150;
  }
  void captionsKeepASpaceInsideTheirFrame() {
    QFETCH(QString, kind);
    QFETCH(bool, group);
    QFETCH(int, left);
    QFETCH(int, width);
    const QString text = QStringLiteral("Log scale minimum:");
    QWidget form;
    form.resize(300, 100);
    QWidget* frame = nullptr;
    QRect inside;
    if (group) {
      auto* g = new QGroupBox(QStringLiteral("Group"), &form);
      g->setGeometry(10, 10, 220, 80);
      const int line = g->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, g);
      inside = g->rect().adjusted(line, line, -line, -line);
      frame = g;
    } else {
      frame = new QWidget(&form);
      frame->setGeometry(10, 10, 220, 80);
      frame->setContentsMargins(2, 2, 2, 2);
      inside = frame->contentsRect();
    }
    QWidget* c = nullptr;
    if (kind.endsWith(u"label")) {
      auto* l = new QLabel(text, frame);
      l->setAlignment((kind == u"right label" ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      c = l;
    } else {
      c = new QCheckBox(text, frame);
    }
    c->setFont(Pixels(13));
    c->setGeometry(left, 30, width, 20);
    form.show();
    form.grab();
    // Where the text runs, in the frame's coordinates.
    const double w = QFontMetricsF(c->font()).horizontalAdvance(FormFit::ShownText(c));
    double from = 0, to = 0;
    if (auto* l = qobject_cast<QLabel*>(c)) {
      const QRect r = l->contentsRect().translated(l->pos());
      const bool right = l->alignment() & Qt::AlignRight;
      from = right ? r.right() + 1 - w : r.left();
      to = right ? r.right() + 1 : r.left() + w;
    } else {
      QStyleOptionButton opt;
      opt.initFrom(c);
      from = c->x() + c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c).left();
      to = from + w;
    }
    const int space = QFontMetrics(c->font()).horizontalAdvance(u' ');
    QVERIFY2(from - inside.left() >= space && inside.right() + 1 - to >= space,
             qPrintable(QStringLiteral("text %1..%2 inside %3..%4, a space %5")
                            .arg(from)
                            .arg(to)
                            .arg(inside.left())
                            .arg(inside.right() + 1)
                            .arg(space)));
    QCOMPARE(FormFit::ShownText(c), text);
    QVERIFY(FormFit::Fits(c));
  }

  // The program moving a sibling into the room a caption took: once the
  // program has placed everything, the caption gives that room back.
  void roomGivenBackWhenASiblingMovesIn() {
    QWidget form;
    form.resize(400, 60);
    auto* l = new QLabel(QStringLiteral("Spectral Reference"), &form);
    l->setFont(Pixels(14));
    l->setGeometry(10, 10, 60, 20);
    auto* b = new QPushButton(QStringLiteral("B"), &form);
    b->setGeometry(300, 10, 40, 20);
    form.show();
    form.grab();
    QVERIFY(l->width() > 60);
    QCOMPARE(Px(l), 14);
    b->move(75, 10);
    QCoreApplication::processEvents();
    form.grab();
    QVERIFY(!l->geometry().intersects(b->geometry()));
    QVERIFY(l->geometry().right() < b->x());
    b->move(300, 10);
    QCoreApplication::processEvents();
    form.grab();
    QCOMPARE(Px(l), 14);
    QVERIFY(FormFit::Fits(l));
  }

  // A label that wraps, a label a layout sizes and a message box's text
  // are messages: shown as the program set them, whole, in their font.
  void messagesAndWrappingTextsAreLeftAlone() {
    const QString message = QStringLiteral(
        "The collection could not be saved to \"/home/user/Documents/Colour work/2026/coll.quorvel\" "
        "(Permission denied). The file on disk was left as it was.");
    QWidget form;
    form.resize(300, 200);
    auto* wrapped = new QLabel(message, &form);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(0, 0, 100, 20);
    auto* panel = new QWidget(&form);
    panel->setGeometry(0, 100, 80, 30);
    auto* laidOut = new QLabel(message);
    (new QVBoxLayout(panel))->addWidget(laidOut);
    for (QLabel* l : {wrapped, laidOut}) l->setFont(Pixels(14));
    form.show();
    form.grab();
    QMessageBox box;
    box.setText(message);
    box.show();
    box.grab();
    auto* boxLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(boxLabel);
    for (QLabel* l : {wrapped, laidOut, boxLabel}) {
      QVERIFY(!FormFit::Handles(l));
      QCOMPARE(l->text(), message);
      QCOMPARE(l->font(), l == boxLabel ? box.font() : Pixels(14));
      QVERIFY(l->toolTip().isEmpty());
    }
  }

  // A font already below the floor is never enlarged, and a control's own
  // tip comes back once its text fits.
  void smallFontsAndOwnTips() {
    QWidget form;
    auto* l = new QLabel(QStringLiteral("Test"), &form);
    l->setFont(Pixels(7));
    l->setToolTip(QStringLiteral("own tip"));
    l->setGeometry(0, 0, 10, 20);
    form.show();
    form.grab();
    QCOMPARE(Px(l), 7);
    QCOMPARE(l->toolTip(), QStringLiteral("Test"));
    l->resize(100, 20);
    form.grab();
    QCOMPARE(FormFit::ShownText(l), QStringLiteral("Test"));
    QCOMPARE(l->toolTip(), QStringLiteral("own tip"));
  }

  // A caption and its value laid out with overlapping rectangles on one
  // row: neither text runs into the other. A subscript set lower is not a
  // neighbour.
  void neighboursOnARowKeepApart() {
    QWidget form;
    auto* caption = new QLabel(QStringLiteral("\u2206ISO1:"), &form);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setGeometry(50, 10, 40, 18);
    auto* value = new QLabel(QStringLiteral("0.000"), &form);
    value->setGeometry(16, 10, 40, 18);
    auto* sub = new QLabel(QStringLiteral("ab"), &form);
    sub->setGeometry(60, 15, 20, 18);
    for (QLabel* l : {caption, value, sub}) l->setFont(Pixels(13));
    form.show();
    form.grab();
    QVERIFY(FormFit::Fits(value) && FormFit::Fits(caption));
    const int valueEnds = value->x() + QFontMetrics(value->font()).horizontalAdvance(FormFit::ShownText(value));
    const int captionStarts =
        caption->x() + caption->width() - QFontMetrics(caption->font()).horizontalAdvance(FormFit::ShownText(caption));
    // The value's room ends a space before the caption's text begins.
    const int space = QFontMetrics(value->font()).horizontalAdvance(u' ');
    QVERIFY(value->x() + FormFit::TextRoom(value).width() + space <= captionStarts);
    QVERIFY2(valueEnds + space <= captionStarts, qPrintable(QStringLiteral("%1 > %2").arg(valueEnds).arg(captionStarts)));
  }

  // A caption drawn against its right edge, with its value two pixels to the
  // right (rectangles drawn for narrower fonts), or taking free room up to
  // its value: its text still ends a space before the value's begins, so
  // the two read as two ("CRI-14 78", not "CRI-1478").
  void captionsEndASpaceBeforeTheirValue_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("at its floor beside the value") << QStringLiteral("\u2206ISO1:") << 40;
    QTest::newRow("widened into free room") << QStringLiteral("ISO 3664 CRI-14") << 110;
  }
  void captionsEndASpaceBeforeTheirValue() {
    QFETCH(QString, caption);
    QFETCH(int, width);
    QWidget form;
    form.resize(400, 60);
    auto* c = new QLabel(caption, &form);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setGeometry(130 - width, 10, width, 20);
    auto* v = new QLabel(QStringLiteral("78"), &form);
    v->setGeometry(132, 10, 60, 20);
    QFont bold = Pixels(16);
    bold.setBold(true);
    for (QLabel* l : {c, v}) l->setFont(bold);
    form.show();
    form.grab();
    QVERIFY(FormFit::Fits(c));
    const int captionEnds = c->x() + c->width();
    const int space = QFontMetrics(c->font()).horizontalAdvance(u' ');
    QVERIFY2(captionEnds + space <= v->x(), qPrintable(QStringLiteral("%1 + %2 > %3").arg(captionEnds).arg(space).arg(v->x())));
    QCOMPARE(v->geometry(), QRect(132, 10, 60, 20));
  }

  // The watcher sees every paint, resize and move of every widget: for a
  // widget whose kind it never fits (a panel, a frame) it looks no further
  // than the type, never walking the parent's layout.
  void otherWidgetsCostOnlyATypeCheck() {
    QWidget form;
    form.resize(200, 100);
    auto* layout = new CountingLayout;
    form.setLayout(layout);
    auto* inLayout = new QLabel(QStringLiteral("laid out"));
    layout->addWidget(inLayout);
    auto* panel = new QWidget(&form);
    panel->setGeometry(10, 10, 50, 20);
    auto* frame = new QFrame(&form);
    frame->setGeometry(70, 10, 50, 20);
    form.show();
    form.grab();
    QCoreApplication::processEvents();
    layout->walks = 0;
    for (QWidget* w : {panel, static_cast<QWidget*>(frame)}) {
      QPaintEvent paint(w->rect());
      QResizeEvent resize(w->size(), w->size());
      QMoveEvent move(w->pos(), w->pos());
      for (QEvent* e : std::initializer_list<QEvent*>{&paint, &resize, &move}) QApplication::sendEvent(w, e);
    }
    QCOMPARE(layout->walks, 0);
    // A label is asked about, and a layout's own label is never fitted.
    QVERIFY(!FormFit::Handles(inLayout));
    QVERIFY(layout->walks > 0);
  }

  // A field keeps every character the user typed; only its font shrinks.
  void fieldsShrinkButNeverCut() {
    QWidget form;
    auto* f = new QLineEdit(&form);
    f->setFont(Pixels(13));
    f->setGeometry(0, 0, 44, 20);
    form.show();
    f->setText(QStringLiteral("0.0082"));
    form.grab();
    QCOMPARE(f->text(), QStringLiteral("0.0082"));
    QVERIFY(Px(f) < 13);
    QVERIFY(FormFit::Fits(f));
    f->setText(QStringLiteral("a rather long note typed into a small field"));
    form.grab();
    QCOMPARE(f->text(), QStringLiteral("a rather long note typed into a small field"));
    QCOMPARE(Px(f), FormFit::kFloorPixels);
    QVERIFY(f->toolTip().isEmpty());
  }

  // A field whose text does not fit even at the smallest font takes free
  // room beside it, from the side it aligns its text to, as much as the text
  // needs there: never a part of it scrolled out of view ("+308" for
  // "1e+308"). Walled in, it keeps its rectangle and does not count as
  // fitting; a number there is covered by "###" while the field is not
  // being edited, with the number as its tip, and its text stays whole
  // underneath. A text that fits again gives the room back.
  void fieldsTakeFreeRoomForTheirWholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("walled");
    QTest::addColumn<QString>("grows");
    const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("fits smaller") << QStringLiteral("0.02") << left << false << QStringLiteral("none");
    QTest::newRow("left-aligned") << QStringLiteral("12345678") << left << false << QStringLiteral("right");
    QTest::newRow("right-aligned") << QStringLiteral("1e+308") << right << false << QStringLiteral("left");
    QTest::newRow("walled in") << QStringLiteral("12345678") << left << true << QStringLiteral("none");
    QTest::newRow("walled in, words") << QStringLiteral("a long note") << left << true << QStringLiteral("none");
  }
  void fieldsTakeFreeRoomForTheirWholeText() {
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, walled);
    QFETCH(QString, grows);
    QWidget form;
    form.resize(400, 100);
    auto* f = new QLineEdit(&form);
    f->setFont(Pixels(13));
    f->setAlignment(Qt::Alignment(alignment));
    const QRect design(160, 30, 30, 20);
    f->setGeometry(design);
    auto* wallLeft = new QPushButton(QStringLiteral("L"), &form);
    // Walled in: the walls a gap from the field's sides.
    wallLeft->setGeometry(walled ? 120 : 20, 20, 38, 40);
    auto* wallRight = new QPushButton(QStringLiteral("R"), &form);
    wallRight->setGeometry(walled ? 192 : 340, 20, 38, 40);
    form.show();
    f->setText(text);
    form.grab();
    QCOMPARE(f->text(), text);
    const QRect now = f->geometry();
    QVERIFY(!now.intersects(wallLeft->geometry()) && !now.intersects(wallRight->geometry()));
    QCOMPARE(now.top(), design.top());
    QCOMPARE(now.height(), design.height());
    if (grows == u"none") QCOMPARE(now, design);
    if (grows == u"right") QVERIFY(now.left() == design.left() && now.right() > design.right());
    if (grows == u"left") QVERIFY(now.left() < design.left() && now.right() == design.right());
    const bool number = text.front().isDigit();
    // The last text the field draws: its own, or the cover over it.
    auto drawnLast = [&] {
      const auto drawn = DifferenceTest::TextRecorder::Of(f);
      return drawn.empty() ? QString() : drawn.back().text;
    };
    if (walled) {
      QVERIFY(!FormFit::Fits(f));
      QCOMPARE(FormFit::ShownText(f), number ? QStringLiteral("###") : text);
      QCOMPARE(drawnLast(), number ? QStringLiteral("###") : text);
      QCOMPARE(f->toolTip(), number ? text : QString());
      // Edited, the field shows its own text; left, the number is covered again.
      QApplication::setActiveWindow(&form);
      f->setFocus();
      QVERIFY(f->hasFocus());
      QCOMPARE(FormFit::ShownText(f), text);
      QCOMPARE(drawnLast(), text);
      QVERIFY(f->toolTip().isEmpty());
      wallLeft->setFocus();
      QCOMPARE(FormFit::ShownText(f), number ? QStringLiteral("###") : text);
      QCOMPARE(f->text(), text);
    } else {
      QVERIFY2(FormFit::Fits(f), qPrintable(QStringLiteral("%1 in %2").arg(FormFit::TextNeeds(f).width()).arg(FormFit::TextRoom(f).width())));
      QVERIFY(Px(f) >= FormFit::kFloorPixels && Px(f) < 13);
    }
    f->setText(QStringLiteral("5"));
    form.grab();
    QCOMPARE(f->geometry(), design);
    QCOMPARE(Px(f), 13);
    QCOMPARE(FormFit::ShownText(f), QStringLiteral("5"));
    QVERIFY(f->toolTip().isEmpty());
  }

  // A form may lay a control over a frame it is not a child of (a tab panel
  // over the rounded rectangle that holds the fields beside it): a field in
  // the frame takes no room under that control.
  void aFieldKeepsClearOfWhatLiesOverItsFrame() {
    QWidget form;
    form.resize(400, 100);
    auto* frame = new QFrame(&form);
    frame->setGeometry(10, 0, 380, 100);
    auto* f = new QLineEdit(frame);
    f->setFont(Pixels(13));
    const QRect design(150, 30, 30, 20);
    f->setGeometry(design);
    auto* over = new QPushButton(QStringLiteral("R"), &form);
    over->setGeometry(200, 20, 120, 40);  // frame x 190 to 309
    over->raise();
    form.show();
    f->setText(QStringLiteral("1234567890123"));
    form.grab();
    const QRect now(frame->mapTo(&form, f->geometry().topLeft()), f->geometry().size());
    QVERIFY2(!now.intersects(over->geometry()), qPrintable(QStringLiteral("field at %1..%2, the control from %3")
                                                               .arg(now.left()).arg(now.right()).arg(over->x())));
    QVERIFY(f->geometry().right() > design.right());  // it still takes the room there is
    QCOMPARE(f->text(), QStringLiteral("1234567890123"));
  }

  // Tabs too wide for their tab widget: a smaller font first, then elided
  // tabs that show their whole text as tip.
  void tabsFitTheirWidget() {
    for (int width : {300, 120}) {
      QWidget form;
      auto* tabs = new QTabWidget(&form);
      tabs->setFont(Pixels(14));
      for (const char* t : {"Light", "Monitor", "Reflective", "Transmissive"}) tabs->addTab(new QWidget, QLatin1String(t));
      tabs->setGeometry(0, 0, width, 100);
      form.show();
      form.grab();
      QTabBar* bar = tabs->tabBar();
      QVERIFY(Px(bar) < 14 && Px(bar) >= FormFit::kFloorPixels);
      // Elided tabs are not read whole.
      QCOMPARE(FormFit::Fits(bar), width == 300);
      if (width == 120) {
        QCOMPARE(bar->elideMode(), Qt::ElideRight);
        QCOMPARE(bar->tabToolTip(3), QStringLiteral("Transmissive"));
      } else {
        QVERIFY(bar->sizeHint().width() <= width);
      }
    }
  }

  // Pure placement: pushed back from the right and bottom, then from the
  // left and top, so the title bar stays on the screen.
  void insidePosition_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside") << QPoint(100, 100) << QSize(400, 300) << QPoint(100, 100);
    QTest::newRow("off the right") << QPoint(1200, 50) << QSize(400, 300) << QPoint(966, 50);
    QTest::newRow("off the bottom") << QPoint(10, 600) << QSize(400, 300) << QPoint(10, 468);
    QTest::newRow("off the top left") << QPoint(-30, -5) << QSize(400, 300) << QPoint(0, 0);
    QTest::newRow("larger than the area") << QPoint(50, 50) << QSize(2000, 900) << QPoint(0, 0);
  }
  void insidePosition() {
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(FormFit::InsidePosition(at, size, QRect(0, 0, 1366, 768)), expected);
  }

  // The one centring rule, inside an area that does not start at the
  // screen's origin (a panel of 30 pixels on the left and 24 on top): on the
  // screen itself, on a window, and kept inside where centring would leave it.
  void centredPosition_data() {
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    const QRect area(30, 24, 1336, 744);
    QTest::newRow("on the screen") << area << QSize(400, 240) << QPoint(498, 276);
    QTest::newRow("odd room: truncated") << area << QSize(401, 241) << QPoint(497, 275);
    QTest::newRow("on a window") << QRect(100, 100, 600, 400) << QSize(300, 120) << QPoint(250, 240);
    QTest::newRow("on a smaller window, odd overhang: truncated toward zero")
        << QRect(400, 300, 201, 101) << QSize(400, 300) << QPoint(301, 201);
    QTest::newRow("on a window at the right edge") << QRect(1000, 300, 300, 200) << QSize(500, 150) << QPoint(866, 325);
    QTest::newRow("on a window at the top left") << QRect(0, 0, 200, 100) << QSize(400, 300) << QPoint(30, 24);
    QTest::newRow("larger than the area") << area << QSize(1400, 800) << QPoint(30, 24);
  }
  void centredPosition() {
    QFETCH(QRect, over);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(FormFit::CentredPosition(over, size, QRect(30, 24, 1336, 744)), expected);
  }

  // Pure placement beside a window (the monitor patch beside its measuring
  // window), 8 pixels apart, inside a 1366 x 768 area.
  void besidePosition_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("room on the right") << QRect(151, 80, 340, 660) << QPoint(499, 80);
    QTest::newRow("room on the left only") << QRect(900, 50, 340, 500) << QPoint(492, 50);
    QTest::newRow("low: moved up into the screen") << QRect(100, 500, 300, 260) << QPoint(408, 368);
    QTest::newRow("no room either side: the wider side's edge") << QRect(300, 0, 800, 700) << QPoint(0, 0);
    QTest::newRow("no room either side, more on the right") << QRect(200, 10, 900, 700) << QPoint(966, 10);
  }
  void besidePosition() {
    QFETCH(QRect, owner);
    QFETCH(QPoint, expected);
    QCOMPARE(FormFit::BesidePosition(owner, QSize(400, 400), QRect(0, 0, 1366, 768), 8), expected);
  }

  // A document window larger than the area, with a larger minimum: it opens
  // at the area's size, inside it, and can be made as small as the area.
  void windowsKeptInsideTheArea() {
    QMainWindow w;
    auto* content = new QWidget;
    content->setMinimumSize(910, 720);
    w.setCentralWidget(content);
    w.setMinimumSize(910, 740);
    w.resize(910, 740);
    w.move(600, 300);
    const QRect area(0, 0, 1000, 600);
    FormFit::KeepInside(&w, area, QSize(0, 30));
    QVERIFY(w.minimumWidth() <= 1000 && w.minimumHeight() <= 570);
    QVERIFY(content->minimumHeight() <= 570);
    QVERIFY(w.height() <= 570);
    QVERIFY(area.contains(QRect(w.pos(), w.size() + QSize(0, 30))));
  }
};

QTEST_MAIN(FormFitTest)
#include "form_fit_qtest.moc"
