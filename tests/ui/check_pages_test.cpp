// SPDX-License-Identifier: BSD-2-Clause
// The analysis window's pages of checks: "Проверки" lists what core/sentence_checks finds and
// leads to each finding's sentence, "Контрольная сумма" works out the selected sentence's sum
// with its diagnosis, "Паспорт" tells the receiver; every model under Qt's model tester.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <string>
#include <vector>

#include "core/capture_compare.h"
#include "core/capture_store.h"
#include "core/checksum_explain.h"
#include "core/nmea_sentence.h"
#include "core/sentence_checks.h"
#include "corpus.h"
#include "model_testers.h"
#include "ui/analysis/analysis_window.h"
#include "ui/analysis/check_words.h"
#include "ui/analysis/compare_window.h"

namespace gps::test {
namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Line(const std::string& body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + body + "*" + nmea::HexByte(sum) + "\r\n";
}

const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const std::string kRmc = "GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

// A GGA and an RMC of one second that disagree on the fix, then a GGA whose sum took the "$".
std::string Capture() {
  return Line(kGga) + Line(kRmc) +
         "$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*" +
         nmea::HexByte(nmea::ExplainChecksum("$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,"
                                             "545.4,M,46.9,M,,")
                           .computed ^
                       '$') +
         "\r\n";
}

struct Window {
  std::unique_ptr<CaptureStore> store = std::make_unique<CaptureStore>();
  ui::AnalysisWindow window{[this](const ui::AnalysisWindow::StoreLook& look) { look(*store); }};
  template <typename T>
  T* Find(const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
  }
  // Turns to the page that holds the control named: the checks run while their page is shown.
  void TurnTo(const char* name) {
    auto* pages = Find<QTabWidget>("pages");
    auto* control = Find<QWidget>(name);
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(control, nullptr);
    pages->setCurrentIndex(pages->indexOf(control->parentWidget()));
  }
};

TEST(CheckPages, FindingsAreTheChecksOwnAndLeadToTheirSentences) {
  Window w;
  const ModelTesters testers(w.window);
  const std::string capture = Capture();
  w.store->Append(AsBytes(capture), '\n');
  w.window.Refresh();
  // Checked when their page comes into view.
  w.TurnTo("checkFindings");

  auto* findings = w.Find<QTableView>("checkFindings");
  ASSERT_NE(findings, nullptr);
  const std::vector<nmea::Finding> expected = nmea::CheckCapture(AsBytes(capture));
  ASSERT_EQ(expected.size(), 2u);
  QAbstractItemModel* model = findings->model();
  ASSERT_EQ(model->rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    const nmea::Finding& f = expected[static_cast<std::size_t>(row)];
    EXPECT_EQ(model->index(row, 0).data().toULongLong(), f.at.line);
    EXPECT_EQ(model->index(row, 2).data().toString(), ui::RuleTitle(f.rule));
    EXPECT_EQ(model->index(row, 4).data().toString().toStdString(), f.message);
  }

  // Choosing the disagreement shows its RMC on the first page.
  auto* pages = w.Find<QTabWidget>("pages");
  ASSERT_NE(pages, nullptr);
  pages->setCurrentIndex(pages->indexOf(findings->parentWidget()));
  const int disagree = expected[0].rule == nmea::RuleId::GgaRmcDisagree ? 0 : 1;
  emit findings->activated(model->index(disagree, 4));
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* sentences = w.Find<QTableView>("sentenceTable");
  ASSERT_NE(sentences, nullptr);
  EXPECT_EQ(sentences->currentIndex().row(), 1);  // the RMC, second sentence

  // Its checksum worked out: one row a character between "$" and "*".
  auto* steps = w.Find<QTableView>("checksumSteps");
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->model()->rowCount(), static_cast<int>(kRmc.size()));
  EXPECT_EQ(steps->model()->index(0, 1).data().toString(), QStringLiteral("G"));
  EXPECT_EQ(steps->model()->index(0, 2).data().toString(), QStringLiteral("47"));

  // The third sentence's sum took the "$", and the page says so.
  sentences->setCurrentIndex(sentences->model()->index(2, 0));
  auto* result = w.Find<QLabel>("checksumResult");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->text().contains(QStringLiteral("не совпадает")))
      << result->text().toStdString();
  EXPECT_TRUE(result->text().contains(ui::DiagnosisWords(nmea::ChecksumDiagnosis::LeadIncluded)))
      << result->text().toStdString();
  // The cause is told beside the sentence's fields too.
  auto* details = w.Find<QLabel>("checksumDetails");
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(details->text().contains(ui::DiagnosisWords(nmea::ChecksumDiagnosis::LeadIncluded)))
      << details->text().toStdString();

  // More of a live capture: the rows already shown stay, new ones come below.
  const std::string more = Line("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.0,545.4,M,46.9,M,,");
  w.store->Append(AsBytes(more), '\n');
  w.TurnTo("checkFindings");
  // While their page is shown, the checks follow what arrives.
  w.window.Refresh();
  EXPECT_EQ(model->rowCount(),
            static_cast<int>(nmea::CheckCapture(AsBytes(capture + more)).size()));
  EXPECT_GT(model->rowCount(), 2);
}

TEST(CheckPages, PassportTellsTheReceiver) {
  Window w;
  const ModelTesters testers(w.window);
  std::string capture;
  for (int s = 10; s < 20; ++s) {
    capture += Line("GPGGA,1235" + std::to_string(s) +
                    ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    capture += Line("GPRMC,1235" + std::to_string(s) +
                    ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A");
  }
  w.store->Append(AsBytes(capture), '\n');
  w.TurnTo("passport");
  w.window.Refresh();
  auto* passport = w.Find<QTableView>("passport");
  ASSERT_NE(passport, nullptr);
  QStringList rows;
  for (int row = 0; row < passport->model()->rowCount(); ++row) {
    rows << passport->model()->index(row, 0).data().toString() + QStringLiteral(": ") +
                passport->model()->index(row, 1).data().toString();
  }
  const QString all = rows.join('\n');
  for (const QString& line :
       {QStringLiteral("Частота обновления: 1,00 Гц"), QStringLiteral("Вид GPGGA: 10 шт., 1,00 Гц"),
        QStringLiteral("Версия NMEA 0183: не ранее 2.3"),
        QStringLiteral("Спутниковые системы: GPS")}) {
    EXPECT_TRUE(all.contains(line)) << line.toStdString() << "\n" << all.toStdString();
  }
}

// The comparison window of a recording against itself with every C/N0 3 dB lower: each
// satellite both hear is 3 dB stronger in A.
TEST(CompareWindow, ShowsEachSatelliteWithItsMeanDifference) {
  const auto path = CorpusDir() / "navika-100-fix.gps";
  const auto bytes = ReadBytes(path);
  const std::string a(bytes.begin(), bytes.end());
  std::string b;
  for (std::size_t at = 0; at < a.size();) {
    std::size_t end = a.find('\n', at);
    end = end == std::string::npos ? a.size() : end + 1;
    std::string line = a.substr(at, end - at);
    at = end;
    const std::string text = line.substr(0, line.find_first_of("\r\n"));
    const auto s = nmea::ParseSentence(text);
    if (!s || s->type != "GSV") {
      b += line;
      continue;
    }
    std::vector<std::string> f(s->fields.begin(), s->fields.end());
    for (std::size_t n = 7; n < f.size(); n += 4) {
      if (!f[n].empty()) f[n] = std::to_string(std::stoi(f[n]) - 3);
    }
    std::string body;
    for (std::size_t i = 0; i < f.size(); ++i) body += (i == 0 ? "" : ",") + f[i];
    b += Line(body);
  }
  CompareEpochReader ra, rb;
  ra.AddBytes(a);
  rb.AddBytes(b);
  const CaptureComparison c = CompareCaptures(ra.Finish(), rb.Finish());
  ui::CompareWindow window(c, QStringLiteral("A"), QStringLiteral("B"));
  const ModelTesters testers(window);
  ASSERT_EQ(testers.Count(), 1u);
  QAbstractItemModel* model = window.Satellites().model();
  ASSERT_EQ(model->rowCount(), static_cast<int>(c.common.size()));
  ASSERT_GT(model->rowCount(), 0);
  for (int row = 0; row < model->rowCount(); ++row) {
    EXPECT_EQ(model->index(row, 0).data().toString().toStdString(),
              c.common[static_cast<std::size_t>(row)].id);
    EXPECT_EQ(model->index(row, 2).data().toString(), QStringLiteral("3,0"));
  }
  EXPECT_TRUE(window.Summary().text().contains(QStringLiteral("общих секунд: 20")))
      << window.Summary().text().toStdString();
  EXPECT_TRUE(window.Summary().text().contains(QStringLiteral("в среднем 0,00 м")));
}

}  // namespace
}  // namespace gps::test
