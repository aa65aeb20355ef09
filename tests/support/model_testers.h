// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Qt's model tester on every item model under a widget: a model that breaks Qt's contract
// (rows changed outside their begin and end, bad indexes or parents, counts that disagree with
// what was announced) ends the test run at once.

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QObject>
#include <memory>
#include <vector>

namespace gps::test {

class ModelTesters {
 public:
  explicit ModelTesters(const QObject& root) {
    for (QAbstractItemModel* model : root.findChildren<QAbstractItemModel*>()) {
      testers_.push_back(std::make_unique<QAbstractItemModelTester>(
          model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
  }
  std::size_t Count() const { return testers_.size(); }

 private:
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

}  // namespace gps::test
