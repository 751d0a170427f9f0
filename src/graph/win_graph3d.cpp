#include "graph/win_graph3d.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cmath>
#include <new>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "collection/win_collection.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"
#include "platform/multi_column_list.h"
#include "platform/tab_order.h"

namespace {

constexpr int kWidth = 410;
constexpr int kHeight = 520;

QFont SmallFont() {
  QFont f;
  f.setPointSize(10);
  return f;
}

// The check-box columns of the group list: ticked, never typed into.
class CheckBoxColumn : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

struct AxisVertex {
  float r, g, b, x, y, z;
};
// x, z and y axes; flat shading draws each line in its second vertex's colour.
constexpr AxisVertex kAxes[6] = {{0, 1, 0, -1, 0, 0}, {1, 0, 0, 1, 0, 0},  {0, 0, 1, 0, 0, -1},
                                 {1, 1, 0, 0, 0, 1},  {0, 0, 0, 0, -1, 0}, {1, 1, 1, 0, 1, 0}};

struct ScenePoint {
  unsigned char r, g, b;
  float x, y, z;
};
constexpr ScenePoint kPoints[7] = {{181, 74, 79, 0.5387f, 50.26f, 0.2654f},   {232, 149, 61, 0.3281f, 72.16f, 0.6623f},
                                   {242, 211, 49, -0.0126f, 86.19f, 0.8664f}, {88, 175, 95, -0.636f, 62.57f, 0.3312f},
                                   {78, 128, 207, 0.0266f, 52.62f, -0.4934f}, {136, 103, 171, 0.311f, 50.83f, -0.31f},
                                   {109, 85, 72, 0.1213f, 38.96f, 0.1384f}};

}  // namespace

// ---- The surface ----

QSurfaceFormat OglGraphSurface::Format() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setDepthBufferSize(24);
  f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  return f;
}

bool OglGraphSurface::Available() {
  static const bool available = [] {
    QOpenGLContext probe;
    probe.setFormat(Format());
    return probe.create();
  }();
  return available;
}

OglGraphSurface::OglGraphSurface(WinGraph3D* owner, QWidget* parent) : QOpenGLWidget(parent), owner_(owner) {
  setFormat(Format());
}

void OglGraphSurface::paintGL() {
  owner_->OglGraph_Render();
  if (FrameRecorder) FrameRecorder(*this);
}

WinGraph3D::WinGraph3D(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Graph 3D"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  MenuBar1().AttachTo(this);
  auto* content = new QWidget(this);
  setCentralWidget(content);
  content->resize(kWidth, kHeight);
  Placement = new AnchoredLayout(content, QSize(kWidth, kHeight));
  const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
  // Below its form the window shows the part of the form that fits: the
  // content keeps the form's size, so the lists and popups stay whole and
  // apart instead of running into one another.
  content->setMinimumSize(kWidth, kHeight);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  resize(kWidth, kHeight + bar);
  CreateControls();
  LstGroup_Open();
  LstSpecimen_Open();
  Event_Open();
  show();
}

void WinGraph3D::CreateControls() {
  QWidget* c = centralWidget();
  // The group list takes the width the window gains; the specimen list and
  // its caption keep their width at the right edge, so the two lists never
  // run into each other (anchored left and right, both would stretch over
  // one another), and the captions over the group list keep their place.
  const Anchors lrb{true, false, true, true}, all{true, true, true, true}, lt{true, true, false, false},
      lb{true, false, false, true}, rb{false, false, true, true};
  auto place = [&](QWidget* w, const char* name, QRect r, Anchors a) {
    w->setObjectName(QString::fromLatin1(name));
    w->setFont(SmallFont());
    Placement->Add(w, r, a);
  };
  auto list = [&](const char* name, QRect r, Anchors a, int columns, const char* widths) {
    auto* l = new MultiColumnList(c);
    place(l, name, r, a);
    l->setColumnCount(columns);
    l->SetColumnWidths(QString::fromLatin1(widths));
    l->setHeaderHidden(true);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return l;
  };
  auto label = [&](const char* name, const char* text, QRect r, Anchors a, Qt::Alignment align) {
    auto* l = new QLabel(QString::fromLatin1(text), c);
    place(l, name, r, a);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
  };
  auto popup = [&](const char* name, QRect r, Anchors a) {
    auto* p = new QComboBox(c);
    place(p, name, r, a);
    return p;
  };
  LstGroup = list("LstGroup", {10, 410, 240, 100}, lrb, 4, "18,18,18,*");
  // Without GL there is nothing to draw, and a GL surface in the window
  // would bring the whole window's painting down: the view is left out.
  if (OglGraphSurface::Available()) {
    OglGraph = new OglGraphSurface(this, c);
    OglGraph->setObjectName(QStringLiteral("OglGraph"));
    OglGraph->setFocusPolicy(Qt::NoFocus);
    Placement->Add(OglGraph, {100, 40, 300, 300}, all);
  }
  StaticText1 = label("StaticText1", "Group", {70, 390, 70, 20}, lb, Qt::AlignLeft);
  LstSpecimen = list("LstSpecimen", {250, 410, 150, 100}, rb, 2, "22,*");
  StaticText2 = label("StaticText2", "Specimen", {250, 390, 150, 20}, rb, Qt::AlignHCenter);
  PopupMenu1 = popup("PopupMenu1", {10, 180, 80, 20}, lt);
  PopupMenu2 = popup("PopupMenu2", {212, 352, 80, 20}, lb);
  PopupMenu3 = popup("PopupMenu3", {10, 14, 80, 20}, lt);
  StaticText3 = label("StaticText3", "V", {10, 390, 20, 20}, lb, Qt::AlignHCenter);
  StaticText4 = label("StaticText4", "C", {30, 390, 20, 20}, lb, Qt::AlignHCenter);
  StaticText5 = label("StaticText5", "J", {50, 390, 20, 20}, lb, Qt::AlignHCenter);
  StaticText6 = label("StaticText6", "Linked to", {150, 390, 100, 20}, lb, Qt::AlignLeft);
  Placement->Apply();
  Platform::SetTabOrder({LstGroup, StaticText1, LstSpecimen, StaticText2, PopupMenu1, PopupMenu2, PopupMenu3});
  LstGroup->DropText = [this](const QString& text) { LstGroup_DropObject(text); };
  LstSpecimen->DropText = [this](const QString& text) { LstSpecimen_DropObject(text); };
}

// ---- Lists ----

void WinGraph3D::LstGroup_Open() {
  LstGroup->setAcceptDrops(true);
  // Columns 0 to 2 are check boxes; the name in column 3 is edited in place.
  for (int c = 0; c < 3; ++c) LstGroup->setItemDelegateForColumn(c, new CheckBoxColumn(LstGroup));
  LstGroup->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
}

void WinGraph3D::LstSpecimen_Open() { LstSpecimen->setAcceptDrops(true); }

bool WinGraph3D::AcceptsDrop(const QString& text) const {
  if (text.isEmpty()) return false;
  // Without a collection window there is nothing the drop could come from.
  const WinCollection* F = App::GetFrontDocWindow();
  return F && F->windowTitle() != windowTitle();
}

void WinGraph3D::AddGroupRow() {
  const int n = LstGroup->topLevelItemCount();
  auto* row = new QTreeWidgetItem(LstGroup);
  for (int c = 0; c < 3; ++c) row->setCheckState(c, Qt::Unchecked);
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
  row->setText(3, QStringLiteral("Group ") + QString::number(n));
  // The name opens for editing; the row's selection stays as it was.
  LstGroup->editItem(row, 3);
  // Typing replaces the name.
  if (auto* editor = LstGroup->viewport()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) editor->selectAll();
  show();
  raise();
  activateWindow();
}

void WinGraph3D::LstGroup_DropObject(const QString& text) {
  if (!AcceptsDrop(text)) return;
  AddGroupRow();
}

void WinGraph3D::LstSpecimen_DropObject(const QString& text) {
  if (!AcceptsDrop(text)) return;
  if (LstGroup->topLevelItemCount() == 0 || LstGroup->selectedItems().isEmpty()) AddGroupRow();
}

// ---- Window ----

void WinGraph3D::Event_Open() {
  if (OglGraph) OglGraph->update();
}
void WinGraph3D::Event_Resizing() {
  if (OglGraph) OglGraph->update();
}

void WinGraph3D::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Event_Resizing();
}

// ---- Storage ----

bool WinGraph3D::ResizeStorage(std::int64_t count) {
  const auto size = static_cast<std::int64_t>(graph3D_spec.size());
  try {
    if (size + count < 0) throw std::bad_alloc();
    graph3D_spec.resize(static_cast<std::size_t>(size + count));
    return true;
  } catch (const std::exception&) {
    Dialogs::instance().MsgBox(QStringLiteral("** Error ** Unable to allocate storage."), this);
    return false;
  }
}

void WinGraph3D::Graph3D_Add_Specimen(std::shared_ptr<Specimen> specimen) {
  if (!ResizeStorage(1)) return;
  const auto i = static_cast<std::size_t>(LstGroup->topLevelItemCount());
  // The group count can run ahead of the storage: then the specimen goes last.
  graph3D_spec[std::min(i, graph3D_spec.size() - 1)] = std::move(specimen);
}

// ---- Rendering ----

bool WinGraph3D::OglGraph_Render() {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(QOpenGLContext::currentContext());
  if (!gl) return false;
  gl->glClear(GL_COLOR_BUFFER_BIT);
  // Set after the clear, so a new surface's first frame is cleared black.
  gl->glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
  gl->glShadeModel(GL_FLAT);
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  const qreal ratio = OglGraph->devicePixelRatioF();
  gl->glViewport(0, 0, static_cast<GLsizei>(OglGraph->width() * ratio), static_cast<GLsizei>(OglGraph->height() * ratio));
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  // A near distance of 0 is refused (GL_INVALID_VALUE): the projection stays the identity.
  gl->glFrustum(-4, 4, 0, 200, 0, 1);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glPointSize(1.0f);
  gl->glLineWidth(1.0f);
  gl->glBegin(GL_LINES);
  for (const AxisVertex& v : kAxes) {
    gl->glColor3f(v.r, v.g, v.b);
    gl->glVertex3f(v.x, v.y, v.z);
  }
  gl->glEnd();
  gl->glPointSize(5.0f);
  gl->glBegin(GL_POINTS);
  for (const ScenePoint& p : kPoints) {
    gl->glColor3ub(p.r, p.g, p.b);
    gl->glVertex3f(p.x, p.y, p.z);
  }
  gl->glEnd();
  return false;
}

// ---- Camera ----

void WinGraph3D::Normalize(double v[3]) {
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (r == 0.0) return;
  v[0] /= r;
  v[1] /= r;
  v[2] /= r;
}

void WinGraph3D::Cross(const double a[3], const double b[3], double result[3]) {
  result[0] = a[1] * b[2] - a[2] * b[1];
  result[1] = a[2] * b[0] - a[0] * b[2];
  result[2] = a[0] * b[1] - a[1] * b[0];
}

void WinGraph3D::gluMakeIdentityf(float m[16]) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) m[column + 4 * row] = column == row ? 1.0f : 0.0f;
}

void WinGraph3D::gluLookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                           double upX, double upY, double upZ, float* matrix) {
  double forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
  double up[3] = {upX, upY, upZ};
  double side[3];
  Normalize(forward);
  Cross(forward, up, side);
  Normalize(side);
  Cross(side, forward, up);
  float m[16];
  gluMakeIdentityf(m);
  for (int k = 0; k < 3; ++k) {
    m[k] = static_cast<float>(side[k]);
    m[4 + k] = static_cast<float>(up[k]);
    m[8 + k] = static_cast<float>(-forward[k]);
  }
  // The matrix is built but, as the scene is drawn, never handed to the GL.
  if (matrix)
    for (int k = 0; k < 16; ++k) matrix[k] = m[k];
}
