// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the analysis window shows of every sentence of a recording after loading it, as
// reviewable text: each sentence's kind and checksum as its list shows them, the title above
// its fields, and each field's label, text in the sentence and value as the field table shows
// them. Kept beside each recording as <name>.decoded and written anew by
// scripts/update-golden.sh, so that a change of the decoder shows as a diff of those files.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "core/nmea_decode.h"
#include "core/sentence_index.h"
#include "corpus.h"
#include "golden_view.h"
#include "ui/analysis/checksum_words.h"
#include "ui/analysis/decoded_fields_model.h"

namespace gps::test {

inline std::string DecodedView(const std::filesystem::path& recording) {
  // What a load puts in the store: the file up to its first 0x1A, as much as the store holds
  // (the corpus test checks the load against the same rule).
  std::vector<uint8_t> bytes = ReadBytes(recording);
  bytes.erase(std::find(bytes.begin(), bytes.end(), uint8_t{0x1A}), bytes.end());
  bytes.resize(std::min<std::size_t>(bytes.size(), kStoreSize));
  nmea::SentenceIndex index;
  index.Update(bytes, true);  // a loaded file's last sentence is whole without its line end

  std::ostringstream out;
  out << "# " << recording.filename().string()
      << ": what the analysis window shows of each sentence after loading it\n"
      << "# [number] kind, checksum, line, offset; the sentence; its title; then each field:\n"
      << "#   label | text in the sentence | value, with \"!\" before a faulty field\n";
  out << index.Sentences().size() << " sentences, " << index.Unrecognized()
      << " starts that are no sentence\n";
  ui::DecodedFieldsModel fields;
  const auto text = [](const QModelIndex& i) { return i.data().toString().toStdString(); };
  int number = 0;
  for (const nmea::IndexedSentence& s : index.Sentences()) {
    const std::string_view line(reinterpret_cast<const char*>(bytes.data()) + s.offset,
                                static_cast<std::size_t>(s.length));
    out << "\n[" << ++number << "] " << index.Kinds()[static_cast<std::size_t>(s.kind)].kind << ", "
        << ui::ChecksumWord(s.checksum).toStdString() << ", line " << s.line << ", offset "
        << s.offset << '\n'
        << "  " << Escaped(line) << '\n';
    const auto parsed = nmea::ParseSentence(line);
    if (!parsed) continue;  // the index holds only sentences that parse
    const nmea::DecodedSentence decoded = nmea::Decode(*parsed);
    out << "  " << decoded.title << '\n';
    fields.Show(decoded);
    for (int row = 0; row < fields.rowCount(); ++row) {
      const bool faulty = decoded.fields[static_cast<std::size_t>(row)].faulty;
      std::string rowText = (faulty ? "  ! " : "    ") +
                            text(fields.index(row, ui::DecodedFieldsModel::kLabel)) + " | " +
                            Escaped(text(fields.index(row, ui::DecodedFieldsModel::kRaw))) + " | " +
                            Escaped(text(fields.index(row, ui::DecodedFieldsModel::kValue)));
      rowText.erase(rowText.find_last_not_of(' ') + 1);  // an empty field ends with no space
      out << rowText << '\n';
    }
  }
  return out.str();
}

inline std::filesystem::path DecodedPathOf(const std::filesystem::path& recording) {
  std::filesystem::path decoded = recording;
  decoded.replace_extension(".decoded");
  return decoded;
}

}  // namespace gps::test
