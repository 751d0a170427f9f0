#pragma once
// Graph2D: the 2D graph control every graph of the program is drawn with. A
// container holding the canvas CanGraph and the scroll bars ScrV and ScrH;
// the graph is composed in the off-screen picture OffscreenPicture by the
// arithmetic of Graph2DModel and copied onto the canvas, a printer page or a
// picture file.
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "graph/graph_model.h"

class Graph2D;
class QAction;
class QPainter;
class QPrinter;

// The canvas: forwards its events to the graph's handlers.
class GraphCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit GraphCanvas(Graph2D* graph);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  Graph2D* graph_;
  bool mouseHandled_ = false;
};

// The page setup and print dialogs, replaceable so tests never wait on one.
class GraphPrintDialogs {
 public:
  virtual ~GraphPrintDialogs() = default;
  // true when the user confirmed; the printer then holds the chosen setup.
  virtual bool PageSetup(QPrinter& printer, QWidget* parent);
  virtual bool Print(QPrinter& printer, QWidget* parent);

  static GraphPrintDialogs& instance();
  // Installs d (not owned; nullptr returns to the Qt dialogs); returns the previous one.
  static GraphPrintDialogs* setInstance(GraphPrintDialogs* d);
};

// The page setup kept as text: the printer's name and its page layout.
std::string SerializePageSetup(const QPageLayout& layout, const QString& printerName);
// false when the text is not a page setup written by SerializePageSetup.
bool ParsePageSetup(const std::string& text, QPageLayout& layout, QString& printerName);

class Graph2D : public QWidget, public Graph2DModel {
  Q_OBJECT
 public:
  explicit Graph2D(QWidget* parent = nullptr);
  ~Graph2D() override;

  QImage OffscreenPicture;
  QImage BackgroundImage;

  GraphCanvas* CanGraph() const { return canGraph_; }
  QScrollBar* ScrV() const { return scrV_; }
  QScrollBar* ScrH() const { return scrH_; }

  // ---- Event handlers ----
  bool CanGraph_MouseDown(int x, int y);
  void CanGraph_GotFocus();
  void CanGraph_LostFocus();
  void CanGraph_Paint(QPainter& g);
  void CanGraph_MouseUp(int x, int y);
  bool CanGraph_KeyDown(const QString& key);
  // controlHeld comes from the key event itself.
  void CanGraph_KeyUp(const QString& key, bool controlHeld);
  void ScrV_ValueChanged();
  void ScrH_ValueChanged();
  // While the graph has the focus: renames and enables the File menu's items.
  void Event_EnableMenuItems(QAction* fileSaveGraph, QAction* filePageSetup, QAction* filePrint);
  void Event_GotFocus();
  void Event_LostFocus();

  // Recomposes the picture when NeedsRedrawing is set and copies it onto g,
  // a surface gWidth x gHeight pixels: the page copy while `printing`, else
  // the screen copy with the zoom badge and the pick label.
  void DrawGraph(QPainter& g, int gWidth, int gHeight);
  // Width of text in pixels.
  double CalculateStringLength(const QString& text, double size, const QString& font, bool bold, bool italic) const;

  void PrintGraph();
  void SaveGraph();
  // Saves the fully drawn picture to path; an empty text on success, otherwise
  // the message that was shown.
  QString SaveGraphTo(const QString& path);

  // The page setup text of the front collection window; nullptr while there
  // is none. Until the application provides it, page setups are kept per
  // top-level window of the graph.
  static std::function<std::string*()> FrontPrintSettings;
  // The page setup text of the graph's own window, used while no collection
  // window keeps one; nullptr leaves it to a store per top-level window.
  std::string* OwnPrintSettings = nullptr;

  // The texts of the last composition for the screen, in canvas pixels, with
  // the pixel size each shows at: what a check of legibility looks at.
  struct ShownText {
    QString text;
    QRectF box;
    double pixelSize = 0;
  };
  std::vector<ShownText> ShownTexts;
  // The texts of the last composition, whatever it was for (the screen, a
  // saved picture, the paper), in picture pixels.
  std::vector<ShownText> ComposedTexts;

  // ---- Hooks of the model ----
  void CanvasSize(double& w, double& h) const override;
  bool CreatePicture(std::int64_t w, std::int64_t h) override;
  bool BackgroundImageSize(double& w, double& h) const override;
  void ShowMessage(const std::string& text) override;
  void ScrollBarsChanged() override;
  void RequestRepaint() override;
  double TextWidth(const std::string& text, const std::string& font, double sizePx, bool bold) const override;
  double TextHeight(const std::string& font, double sizePx, bool bold) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Layout();
  void CreateControls();
  bool Recompose();
  void CopyPicture(QPainter& g, int gWidth, int gHeight);
  std::string* PrintSettingsForThisGraph();

  // The picture as last shown, scaled to the canvas: thin strokes (a minus
  // sign) keep their weight when the page is averaged down rather than
  // sampled. Made again after each composition and for each canvas size.
  QImage shown_;
  bool shownStale_ = true;
  const QFontMetricsF& Metrics(const std::string& font, double sizePx, bool bold) const;
  mutable std::map<std::tuple<std::string, int, bool>, QFontMetricsF> metrics_;

  GraphCanvas* canGraph_ = nullptr;
  QScrollBar* scrV_ = nullptr;
  QScrollBar* scrH_ = nullptr;
};
