#pragma once

#include <QDialog>
#include <functional>

#include "editor/viewwindow.h"
#include "library/librarykindinfo.h"

class CLibraryDevice;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The dialog of a library part: its name and the settings its kind has (the catalog entry's
// mask), each field only where the kind uses it. The settings are taken only when OK is
// accepted; a file is chosen relative to the circuit's folder.
class CLibraryDlg : public QDialog {
    Q_OBJECT
public:
    // The fields of `info`'s kind. `device` may be null (nothing to edit in place then);
    // `circuitFolder` empty for a circuit not saved yet, whose file names stay as chosen.
    CLibraryDlg(const CLibraryKindInfo& info, CLibraryDevice* device,
                const CLibraryPartSettings& settings, const QString& circuitFolder,
                QWidget* parent = nullptr);

    const CLibraryPartSettings& GetSettings() const { return m_settings; }
    CLibraryDevice* GetDevice() const { return m_pDevice; }

    QLineEdit* GetNameField() const { return m_pName; }
    QSpinBox* GetWidthSpin() const { return m_pWidth; }
    // The wide gates' inputs (2 to 32); a multiplexer's are the choice box instead.
    QSpinBox* GetInputsSpin() const { return m_pInputs; }
    QComboBox* GetInputsChoice() const { return m_pInputsChoice; }
    QSpinBox* GetSelectSpin() const { return m_pSelect; }
    QSpinBox* GetAddressSpin() const { return m_pAddress; }
    QSpinBox* GetTargetSpin() const { return m_pTarget; }
    QComboBox* GetEdgeBox() const { return m_pEdge; }
    QCheckBox* GetSignedBox() const { return m_pSigned; }
    QCheckBox* GetDownBox() const { return m_pDown; }
    QLineEdit* GetMaximumField() const { return m_pMaximum; }
    QLineEdit* GetFileField() const { return m_pFile; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }
    QCheckBox* GetLoadAtStartBox() const { return m_pLoadAtStart; }
    // Memories: the row of buttons that work on the words of GetDevice() at once; null for
    // the other kinds.
    QHBoxLayout* GetMemoryButtons() const { return m_pMemoryButtons; }
    // A memory gets the button "Speicherinhalt bearbeiten …", which runs `edit` with the
    // dialog as parent (the words' editor, recording its own undo step).
    void SetContentsEditor(std::function<void(QWidget*)> edit);
    QPushButton* GetContentsButton() const { return m_pContents; }

    void accept() override;

private:
    void Browse();

    CLibraryDevice* m_pDevice;
    CLibraryPartSettings m_settings;
    QString m_circuitFolder;
    QLineEdit* m_pName = nullptr;
    QSpinBox* m_pWidth = nullptr;
    QSpinBox* m_pInputs = nullptr;
    QComboBox* m_pInputsChoice = nullptr;
    QSpinBox* m_pSelect = nullptr;
    QSpinBox* m_pAddress = nullptr;
    QSpinBox* m_pTarget = nullptr;
    QComboBox* m_pEdge = nullptr;
    QCheckBox* m_pSigned = nullptr;
    QCheckBox* m_pDown = nullptr;
    QLineEdit* m_pMaximum = nullptr;
    QLineEdit* m_pFile = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QCheckBox* m_pLoadAtStart = nullptr;
    QHBoxLayout* m_pMemoryButtons = nullptr;
    QPushButton* m_pContents = nullptr;
};
