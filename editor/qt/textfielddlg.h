#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

// Control ids of the one-line text dialogs.
constexpr int IDC_TEXT_FIELD = 1010;

// A one-line text dialog: field 1010 and the default OK button. The text is taken from the
// field only when OK is accepted, so Escape keeps the old one. Texts that would break the
// circuit file (a double quote, "<" or ">", which the file format cannot escape) or exceed
// the length limit are refused with a message and the dialog stays open.
class CTextFieldDlg : public QDialog {
    Q_OBJECT
public:
    QLineEdit* GetField() const { return m_pField; }
    QPushButton* GetOkButton() const { return m_pOk; }
    // Windows-1252 bytes; the text given at construction until OK is accepted.
    const std::string& GetText() const { return m_strText; }

    void accept() override;

    // Why a text is refused (a character the file cannot hold, or longer than `maxLength`
    // when that is not 0); empty when it is fine.
    static QString Refusal(const QString& text, int maxLength);

protected:
    // `maxLength` 0: no limit. `size` in dialog units.
    CTextFieldDlg(const QString& title, QSize size, int maxLength, const std::string& text,
                  QWidget* parent);

private:
    void Refuse(const QString& message);

    QLineEdit* m_pField;
    QPushButton* m_pOk;
    int m_nMaxLength;
    std::string m_strText;
};
