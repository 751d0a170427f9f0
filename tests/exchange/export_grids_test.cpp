// SPDX-License-Identifier: MIT
// An export of a whole collection writes grid values of specimens whose
// grids the collection let go: each is made for its row and none is kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "exchange/cgats_exchange.h"
#include "exchange/text_export.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;
using namespace TextExchange;

// Each writer gets a fresh store of four specimens whose grids are already released, writes it,
// and must leave every grid released. The file writers take their path from the recorded save
// dialog, while the two Compose calls return their text and leave that answer unused.
TEST(ExportGrids, AWholeCollectionIsWrittenWithoutKeepingItsGrids) {
  struct Writer {
    const char* what;
    std::function<void(Store&, const Exchange::ExportHooks&)> write;
  };
  const Writer writers[] = {
      {"CGATS.17 with spectra",
       [](Store& w, const Exchange::ExportHooks& h) {
         CgatsExchange::ExportCGATS17(w, h, true, true, true, false, false, false, false, false);
       }},
      {"MeasureTool", [](Store& w, const Exchange::ExportHooks& h) { CgatsExchange::ExportMeasureTool(w, h, true, false); }},
      {"X-Rite CGATS",
       [](Store& w, const Exchange::ExportHooks& h) {
         XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Chart"), 4, 2);
       }},
      {"Quorvel 5 text of grid values",
       [](Store& w, const Exchange::ExportHooks&) {
         ExportOptions o;
         o.fields.ChkSpectrum = true;
         // With this off, the text is made from the 1 nm grid instead of the specimen's own
         // samples, so released grids have to be produced again.
         w.DrawWithOriginalData = false;
         // Index 400 of the grid is 380 + 400 = 780 nm, so a line starting with 780 shows the text
         // reached the grid's end.
         EXPECT_NE(ComposeQuorvel5(w, o).find("\r\n780\t"), std::string::npos);
       }},
      {"Quorvel 3 text of grid values",
       [](Store& w, const Exchange::ExportHooks&) {
         ExportOptions o;
         o.fields.ChkSpectrum = true;
         w.DrawWithOriginalData = false;
         EXPECT_FALSE(ComposeQuorvel3(w, o).empty());
       }},
  };
  for (const Writer& c : writers) {
    SCOPED_TRACE(c.what);
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("out.txt")));
    Store w;
    // Asserted before the export, since the check after it means something only if the grids
    // started out released.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ExchangeTest::AddTransmissive380To730(w, i, 0.01 * i)->Data1nm.Released());
    c.write(w, Exchange::ExportHooks{});
    // An export that gave up with a message could also leave the grids released, so silence is
    // required too.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.value(0).toStdString();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.spec(i)->Data1nm.Released()) << i;
  }
}
