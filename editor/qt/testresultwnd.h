#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

struct CRowResult;
class CTestRunner;
class QLabel;
class QListWidget;

// The result of a test run: one line per row of the table, passed rows green, failed ones red
// with what was expected and what was seen. A double click on a line asks for that row to be
// shown in the circuit.
class CTestResultWnd : public QDialog {
    Q_OBJECT
public:
    explicit CTestResultWnd(QWidget* parent);

    void ShowResults(const QString& tableName, const CTestRunner& runner,
                     const std::vector<CRowResult>& results);
    // Called with the row's index in the table.
    void SetRowHandler(std::function<void(std::size_t)> handler) { m_rowHandler = handler; }

    QListWidget* Rows() const { return m_pRows; }
    QLabel* Summary() const { return m_pSummary; }

    static const QColor PASSED_COLOR;
    static const QColor FAILED_COLOR;

private:
    QLabel* m_pSummary;
    QListWidget* m_pRows;
    std::function<void(std::size_t)> m_rowHandler;
};
