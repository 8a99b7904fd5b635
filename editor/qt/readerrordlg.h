#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;

// The reader's error list after a document was opened: the file's name, a read-only text with
// every problem and an OK button, titled like every box of the program.
class CReadErrorDlg : public QDialog {
    Q_OBJECT
public:
    // `errors` holds Windows-1252 bytes, one line per problem; `file` is the path shown.
    explicit CReadErrorDlg(const std::string& errors, const QString& file = QString(),
                           QWidget* parent = nullptr);

    QPlainTextEdit* GetText() const { return m_pText; }
    // The file's name above the list; hidden when none was given.
    QLabel* GetFileLabel() const { return m_pFile; }

private:
    QLabel* m_pFile;
    QPlainTextEdit* m_pText;
};
