#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "library/librarysettings.h"

class CLibraryDevice;
class CTavexDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// A memory's words as a table: each row holds 8 or 16 words and is headed by the address of
// its first word in hex; each word is shown and typed in hex, no wider than the data. Only the
// words up to the last one that is not 0 are held, so a memory of 2^24 words costs nothing
// until it is written.
class CMemoryWordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CMemoryWordsModel(const CLibrarySettings& settings, std::vector<std::uint64_t> words,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::uint64_t WordCount() const { return std::uint64_t{1} << m_settings.addressBits; }
    void SetWordsPerRow(int words);
    int GetWordsPerRow() const { return m_nPerRow; }
    QModelIndex IndexOf(std::uint64_t address) const;
    std::uint64_t Word(std::uint64_t address) const;
    const std::vector<std::uint64_t>& GetWords() const { return m_words; }
    void SetWords(std::vector<std::uint64_t> words);
    // Words `from` to `to` (both within the memory, from <= to) become `value`.
    void Fill(std::uint64_t from, std::uint64_t to, std::uint64_t value);
    // A hex number of at most `bits` bits (a word: the data width; an address: the address
    // bits); false, with the reason in German, otherwise.
    static bool ParseHex(const QString& text, int bits, std::uint64_t* value, QString* why);
    int GetDataBits() const { return m_settings.width; }
    int GetAddressBits() const { return m_settings.addressBits; }

signals:
    // A typed word was not taken, and why.
    void refused(const QString& why);

private:
    void Trim();

    CLibrarySettings m_settings;
    std::vector<std::uint64_t> m_words;
    int m_nPerRow = 16;
};

// "Speicherinhalt bearbeiten …": the words of a ROM or RAM in a table, with "Gehe zu Adresse",
// "Füllen …", "Laden …" and "Speichern …" (the three file forms, by extension and content).
// OK keeps the words edited (GetWords), "Abbrechen" gives them up.
class CMemoryEditorDlg : public QDialog {
    Q_OBJECT
public:
    // `folder`: where the file dialogs open (the circuit's folder; empty for none).
    CMemoryEditorDlg(const CLibrarySettings& settings, std::vector<std::uint64_t> words,
                     const QString& what, const std::filesystem::path& folder = {},
                     QWidget* parent = nullptr);

    const std::vector<std::uint64_t>& GetWords() const { return m_pModel->GetWords(); }
    CMemoryWordsModel* GetModel() const { return m_pModel; }
    QTableView* GetTable() const { return m_pTable; }
    QLineEdit* GetAddressField() const { return m_pAddress; }
    QComboBox* GetRowCombo() const { return m_pPerRow; }
    QLabel* GetStatus() const { return m_pStatus; }
    QPushButton* GetButton(const QString& text) const;

    // The word at the hex address becomes the current cell; false (said in the status line)
    // for a text that is no address of the memory.
    bool GoTo(const QString& address);
    // "Füllen …" with the range and value typed; false, with the reason in the status line.
    bool Fill(const QString& from, const QString& to, const QString& value);
    // Load and save; a failure is shown in a message box that names the file (and the line).
    bool LoadFile(const std::filesystem::path& path);
    bool SaveFile(const std::filesystem::path& path);

private:
    void AskFill();
    void AskLoad();
    void AskSave();

    CMemoryWordsModel* m_pModel;
    std::filesystem::path m_folder;
    QTableView* m_pTable = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QComboBox* m_pPerRow = nullptr;
    QLabel* m_pStatus = nullptr;
};

// Opens the editor on `memory` and, when OK gives other words, records them as one undo step
// of `doc`. `folder`: the circuit's folder. True when the words changed.
bool EditMemoryContents(QWidget* parent, CTavexDoc* doc, CLibraryDevice* memory,
                        const std::filesystem::path& folder = {});
