#pragma once

#include <QDialog>

// "Info über Quarn": the About picture and an "Ok" button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);
};
