#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;

// The reader's error list after a document was opened: a read-only text with every problem
// and an OK button.
class CReadErrorDlg : public QDialog {
    Q_OBJECT
public:
    // `errors` holds Windows-1252 bytes, one line per problem.
    explicit CReadErrorDlg(const std::string& errors, QWidget* parent = nullptr);

    QPlainTextEdit* GetText() const { return m_pText; }

private:
    QPlainTextEdit* m_pText;
};
