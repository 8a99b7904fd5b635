#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

struct CFileGrade;
struct CRowResult;
class CTestRunner;
class QLabel;
class QListWidget;
class QPushButton;

// The result of a test run: one line per row of the table, passed rows green, failed ones red
// with what was expected and what was seen. A double click on a line asks for that row to be
// shown in the circuit. A table that grades adds its groups with their points and messages,
// hidden rows as counts only; "Bericht speichern …" asks for the page of the run.
class CTestResultWnd : public QDialog {
    Q_OBJECT
public:
    explicit CTestResultWnd(QWidget* parent);

    // `grade`, when given, is the same run graded: its groups, points and messages are shown
    // when the table grades.
    void ShowResults(const QString& tableName, const CTestRunner& runner,
                     const std::vector<CRowResult>& results, const CFileGrade* grade = nullptr);
    // Called with the row's index in the table.
    void SetRowHandler(std::function<void(std::size_t)> handler) { m_rowHandler = handler; }
    void SetSaveHandler(std::function<void()> handler) { m_saveHandler = handler; }

    QListWidget* Rows() const { return m_pRows; }
    QLabel* Summary() const { return m_pSummary; }
    QLabel* Messages() const { return m_pMessages; }
    QPushButton* SaveButton() const { return m_pSave; }

    static const QColor PASSED_COLOR;
    static const QColor FAILED_COLOR;

private:
    QLabel* m_pSummary;
    QLabel* m_pMessages;
    QListWidget* m_pRows;
    QPushButton* m_pSave;
    std::function<void(std::size_t)> m_rowHandler;
    std::function<void()> m_saveHandler;
};
