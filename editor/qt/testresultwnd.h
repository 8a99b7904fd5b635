#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct CFileGrade;
struct CRowResult;
class CTestRunner;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The result of a test run: one line per row of the table, passed rows green, failed ones red
// with what was expected and what was seen, the differing columns marked. A double click on a
// line asks for that row to be shown in the circuit. A table that grades adds its groups with
// their points and messages, hidden rows as counts only; "Bericht speichern …" asks for the
// page of the run. Messages for the whole file (a name the circuit lacks, said once) stand
// above the rows, notices on the circuit (a gate hanging on an open input) under them. The
// window grows wide enough for its longest line, as far as the screen allows.
class CTestResultWnd : public QDialog {
    Q_OBJECT
public:
    explicit CTestResultWnd(QWidget* parent);

    // `grade`, when given, is the same run graded: its groups, points and messages are shown
    // when the table grades.
    // `notices` stand under the rows (hidden when empty). A row without seen values did not
    // run (the table's names do not fit the circuit).
    void ShowResults(const QString& tableName, const CTestRunner& runner,
                     const std::vector<CRowResult>& results, const CFileGrade* grade = nullptr,
                     const QStringList& notices = {});
    // Called with the row's index in the table.
    void SetRowHandler(std::function<void(std::size_t)> handler) { m_rowHandler = handler; }
    void SetSaveHandler(std::function<void()> handler) { m_saveHandler = handler; }

    QListWidget* Rows() const { return m_pRows; }
    QLabel* Summary() const { return m_pSummary; }
    QLabel* Messages() const { return m_pMessages; }
    QLabel* Notices() const { return m_pNotices; }
    // The marked pieces of a row's line (expected and seen value of each differing column),
    // in the order they stand.
    static QStringList MarkedTexts(const QListWidgetItem* item);
    // The item role holding those pieces as (start, length) points into the line.
    static constexpr int MARKS_ROLE = Qt::UserRole + 1;
    QPushButton* SaveButton() const { return m_pSave; }

    static const QColor PASSED_COLOR;
    static const QColor FAILED_COLOR;

private:
    // Grows the window so that the longest line fits, within the screen.
    void FitWidth();

    QLabel* m_pSummary;
    QLabel* m_pMessages;
    QListWidget* m_pRows;
    QLabel* m_pNotices;
    QPushButton* m_pSave;
    std::function<void(std::size_t)> m_rowHandler;
    std::function<void()> m_saveHandler;
};
