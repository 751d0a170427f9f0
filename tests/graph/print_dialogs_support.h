#pragma once
// Stand-ins for the page setup and print dialogs of graph tests: they count
// their calls, answer from two flags and print into a PDF file.
#include <QPrinter>
#include <QString>

#include "graph/graph2d.h"

class ScriptedPrintDialogs : public GraphPrintDialogs {
 public:
  bool acceptSetup = true, acceptPrint = true;
  int setups = 0, prints = 0;
  QString pdf;
  bool PageSetup(QPrinter& printer, QWidget*) override {
    ++setups;
    if (acceptSetup) printer.setPageOrientation(QPageLayout::Landscape);
    return acceptSetup;
  }
  bool Print(QPrinter& printer, QWidget*) override {
    ++prints;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return acceptPrint;
  }
};
