#pragma once

#include <QFileDialog>

// The folder picker: a file dialog that lists folders only and takes the folder it shows.
class CFolderDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CFolderDialog(QWidget* parent);

    // The folder the dialog showed when "Auswählen" was pressed.
    QString ChosenDirectory() const { return m_chosen; }

public slots:
    void accept() override;

private:
    QString m_chosen;
};
