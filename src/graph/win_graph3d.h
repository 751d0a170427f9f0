#pragma once
// WinGraph3D: the "Graph 3D" window. An OpenGL view (OglGraph) that draws a
// fixed scene through the fixed-function interface, above a group list that
// gains a named row for each drop of collection rows and a specimen list
// that never shows a row. The window keeps a specimen storage that nothing
// reads. The camera methods are plain functions, usable without a context.
//
// One window at a time: Instance() creates it on first use; closing it
// discards it, and the next Instance() builds a fresh one.
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/single_instance.h"

class AnchoredLayout;
class MultiColumnList;
class QComboBox;
class QLabel;
class Specimen;
class WinGraph3D;

// The OpenGL surface: a compatibility context (24 colour and depth bits,
// double buffered) whose every frame is the window's OglGraph_Render.
class OglGraphSurface : public QOpenGLWidget {
  Q_OBJECT
 public:
  OglGraphSurface(WinGraph3D* owner, QWidget* parent);
  // The format every surface asks for.
  static QSurfaceFormat Format();
  // Whether the platform gives a GL context at all (the offscreen platform
  // does not; a GL surface shown there brings the window's painting down).
  static bool Available();
  // Called after every frame with the frame's context current (tests read
  // the frame's pixels here, the first frame of a new surface included).
  static inline std::function<void(OglGraphSurface&)> FrameRecorder;

 protected:
  void paintGL() override;

 private:
  WinGraph3D* owner_;
};

class WinGraph3D : public QMainWindow, public SingleInstance<WinGraph3D> {
  Q_OBJECT
 public:
  explicit WinGraph3D(QWidget* parent = nullptr);

  // ---- Properties ----
  std::vector<std::shared_ptr<Specimen>> graph3D_spec;
  std::vector<QString> graph3D_group;

  // ---- Controls ----
  MultiColumnList* LstGroup = nullptr;
  OglGraphSurface* OglGraph = nullptr;  // none where the platform gives no GL context
  QLabel* StaticText1 = nullptr;
  MultiColumnList* LstSpecimen = nullptr;
  QLabel* StaticText2 = nullptr;
  QComboBox *PopupMenu1 = nullptr, *PopupMenu2 = nullptr, *PopupMenu3 = nullptr;
  QLabel *StaticText3 = nullptr, *StaticText4 = nullptr, *StaticText5 = nullptr, *StaticText6 = nullptr;

  // ---- Handlers ----
  void LstGroup_DropObject(const QString& text);
  void LstGroup_Open();
  // Draws the scene into the current context; always false.
  bool OglGraph_Render();
  void LstSpecimen_Open();
  void LstSpecimen_DropObject(const QString& text);
  void Event_Open();
  void Event_Resizing();

  // Stores the specimen itself at the group list's row count, or at the end
  // when that lies beyond the storage.
  void Graph3D_Add_Specimen(std::shared_ptr<Specimen> specimen);
  // Grows (or shrinks) the storage by count; false, with a message, when it cannot.
  bool ResizeStorage(std::int64_t count);

  // ---- Camera ----
  // Builds the look-at basis and matrix (given back in `matrix` when asked
  // for); no GL state changes.
  static void gluLookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                        double upX, double upY, double upZ, float* matrix = nullptr);
  static void Normalize(double v[3]);
  static void Cross(const double a[3], const double b[3], double result[3]);
  static void gluMakeIdentityf(float m[16]);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void AddGroupRow();
  // The drop handlers' common checks: text, and a front collection window
  // that is not this one by title.
  bool AcceptsDrop(const QString& text) const;
  AnchoredLayout* Placement = nullptr;
};
