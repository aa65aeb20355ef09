// SPDX-License-Identifier: BSD-2-Clause
// Files the window cannot read, after a capture it already shows: the error box, the capture
// kept as shown, and the window going on with the next file, the selection and the decoding.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "core/status_texts.h"
#include "file_user.h"
#include "form_fixture.h"
#include "read_gate.h"

namespace gps::test {
namespace {

namespace fs = std::filesystem;

class UnreadableFileTest : public FormTest {
 protected:
  std::vector<uint8_t> StoredBytes() const {
    return {store->Bytes().begin(), store->Bytes().begin() + store->Size()};
  }
  QString ViewShown() const { return Get<RawTextView>("Memo1")->toPlainText(); }

  // Loads path and expects the error box with text, the capture shown before left as it was.
  void ExpectRefused(const QString& path, const QString& text, const std::vector<uint8_t>& kept) {
    SCOPED_TRACE(path.toStdString());
    const QString label1 = TextOf("Label1");
    const QString label3 = TextOf("Label3");
    messages.clear();
    nextFile = path;
    {
      FileUser nobody(kNobody);
      Click("Button3");
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(StoredBytes() == kept) << "the store differs from what the window shows";
    EXPECT_EQ(store->LineCount(), CountByte(kept, '\r'));
    EXPECT_EQ(ViewShown(), ViewText(kept));
    EXPECT_EQ(TextOf("Label1"), label1);  // not updated by a failed load
    EXPECT_EQ(TextOf("Label3"), label3);
  }

  // Loads a good file behind kept, selects and decodes: the window works as ever.
  void ExpectWindowGoesOn(const std::vector<uint8_t>& kept) {
    messages.clear();
    const fs::path next = CorpusDir() / "magellan315.gps";
    LoadByButton(next);
    EXPECT_TRUE(messages.empty());
    const std::vector<uint8_t> all = Concat(kept, LoadedPart(ReadBytes(next)));
    EXPECT_TRUE(StoredBytes() == all);
    EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(static_cast<int32_t>(all.size()))));
    EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(all, '\r'))));
    ASSERT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
    Click("Vybor1");
    const GgaSelection gga = GgaSentences(all);
    QListWidget* list = Get<QListWidget>("ListBox1");
    ASSERT_EQ(list->count(), static_cast<int>(gga.items.size()));
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->data(Qt::UserRole).toString(),
                gga.items[static_cast<std::size_t>(i)])
          << i;
    }
    ClickListRow(0);
    EXPECT_EQ(Grid()->Cell(0, 1), QStringLiteral("GPGGA"));
    EXPECT_TRUE(messages.empty());
  }

  static std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(UnreadableFileTest, MissingDirectoryAndRefusedKeepTheCaptureShown) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Open to all, so that only the file itself refuses.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
  const QString secret = dir.filePath(QStringLiteral("secret.gps"));
  {
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("$GPGGA,secret\r\n");
  }
  ASSERT_TRUE(QFile::setPermissions(secret, {}));
  {
    FileUser nobody(kNobody);
    const int fd = ::open(QFile::encodeName(secret).constData(), O_RDONLY);
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ASSERT_TRUE(fd < 0 && err == EACCES) << "the refusal is not real here";
  }

  const fs::path first = CorpusDir() / "garmin17n.gps";
  LoadByButton(first);
  const std::vector<uint8_t> kept = LoadedPart(ReadBytes(first));
  ASSERT_TRUE(StoredBytes() == kept);

  ExpectRefused(dir.filePath(QStringLiteral("missing.gps")),
                QStringLiteral("The specified file was not found."), kept);
  ExpectRefused(dir.path(), QStringLiteral("I/O error 21."), kept);
  ExpectRefused(secret, QStringLiteral("File access denied."), kept);
  ExpectWindowGoesOn(kept);
}

TEST_F(UnreadableFileTest, ReadFailingMidFileKeepsWhatWasReadShown) {
  const fs::path first = CorpusDir() / "garmin17n.gps";
  LoadByButton(first);
  const std::vector<uint8_t> before = LoadedPart(ReadBytes(first));

  // A recording longer than one read of the loader (64 KiB), whose second read fails.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path big = fs::path(dir.path().toStdString()) / "failing.gps";
  fs::copy_file(CorpusDir() / "telit-he910.gps", big);
  const std::vector<uint8_t> whole = ReadBytes(big);
  constexpr std::size_t kFirstRead = 64 * 1024;
  ASSERT_GT(whole.size(), kFirstRead);
  ReadGate gate(big.string(), [](int read) { return read < 2; });
  if (!gate.Active()) GTEST_SKIP() << "file access events need CAP_SYS_ADMIN";

  const std::vector<uint8_t> kept =
      Concat(before, std::vector<uint8_t>(whole.begin(), whole.begin() + kFirstRead));
  const QString label1 = TextOf("Label1");
  messages.clear();
  LoadByButton(big);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("File access denied."));
  EXPECT_TRUE(StoredBytes() == kept) << "the store differs from the bytes read";
  EXPECT_EQ(store->LineCount(), CountByte(kept, '\r'));
  EXPECT_EQ(ViewShown(), ViewText(kept));
  EXPECT_EQ(TextOf("Label1"), label1);  // not updated by a failed load
  ExpectWindowGoesOn(kept);
}

}  // namespace
}  // namespace gps::test
