#pragma once

#include <string>

#include "library/librarycatalog.h"
#include "model/component.h"

class CCircuitReader;

// A part of the parts library ("Bibliothek"): one class for every library kind, whose catalog
// entry gives its ports, caption and step. Its settings and a memory's words are written in
// the element's `format` attribute; ports are read from the file as every part's are.
class CLibraryDevice : public CComponent {
public:
    // Insertion: the kind's ports for the settings at the frame's position.
    CLibraryDevice(CComponent* parent, const CComponentFrame& frame, const std::string& id,
                   int kind, const CLibrarySettings& settings = {});
    // Reads the device's element; the state starts as a new part's.
    CLibraryDevice(CComponent* parent, int kind, CCircuitReader* reader);
    ~CLibraryDevice() override;

    void Draw(CDC* dc) override;
    void Simulate(CSimulator* sim) override;
    std::string ToXml(CIdMap* map, int depth) override;
    unsigned GetCommandId() const override;
    ComponentKind GetKind() const override { return LibraryComponentKind(m_nKind); }
    static bool HasKind(ComponentKind kind) { return IsLibraryDevice(kind); }

    // The catalog entry of the kind; a kind read from a file always has one.
    const CLibraryKindInfo& Info() const { return *m_pInfo; }
    const CLibrarySettings& GetSettings() const { return m_settings; }
    // New settings: the ports are made afresh from the layout and turned as the body is, and
    // every link to the old ones on the level is dropped. The connections must be built again
    // afterwards.
    void SetSettings(const CLibrarySettings& settings);
    // Back to the state of a new part; a memory keeps its words.
    void ResetState();
    // The settings text of the `format` attribute, with a memory's words at the end.
    std::string FormatText() const;

    int m_nKind;
    CLibraryState m_state;

private:
    void CreatePorts();
    const CLibraryKindInfo* m_pInfo;
    CLibrarySettings m_settings;
};
