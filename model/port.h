#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "draw/geometry.h"
#include "model/compactstring.h"
#include "model/inlineptr.h"
#include "model/portlocation.h"
#include "model/slotpool.h"

class CComponent;
class CDC;

constexpr int PORT_INPUT = 1;
constexpr int PORT_OUTPUT = 2;

// A pin of a component. Links between ports never own.
class CPort {
public:
    CPort(CComponent* owner, const CPortLocation& location, const CCompactString& name,
          int direction);
    virtual ~CPort();
    CPort(const CPort&) = delete;
    CPort& operator=(const CPort&) = delete;

    // Circuits hold several ports per component, each made and dropped on its own (a wire's
    // at every rebuild): they come from pools of the two port sizes.
    static void* operator new(std::size_t size) {
        return size <= INPUT_SLOT ? CSlotPool<INPUT_SLOT>::Allocate(size)
                                  : CSlotPool<OUTPUT_SLOT>::Allocate(size);
    }
    static void operator delete(void* p, std::size_t size) {
        if (size <= INPUT_SLOT) {
            CSlotPool<INPUT_SLOT>::Free(p, size);
        } else {
            CSlotPool<OUTPUT_SLOT>::Free(p, size);
        }
    }
    static constexpr std::size_t INPUT_SLOT = 64;
    static constexpr std::size_t OUTPUT_SLOT = 80;

    // Forgets this port's links (the driver of an input, the receivers of an output).
    virtual void Disconnect() = 0;
    // The bits the port carries, 1 to MAX_BUS_WIDTH; an output of more than one keeps its
    // value as a bus (COutputPort::GetBus).
    virtual void SetWidth(int width) { m_nWidth = static_cast<std::uint8_t>(width); }
    int GetWidth() const { return m_nWidth; }
    // The level seen from outside, 0..3.
    virtual int GetLevel() const = 0;

    // The point 10 units outside the body where links are made.
    CPoint GetConnectionPoint() const;
    // `withName` false leaves the name out where the owner draws a mark for it.
    void DrawPort(CDC* dc, bool withName = true) const;

    // In this order the port's fields take 52 bytes, and an output's level fills the four
    // behind them: circuits hold hundreds of thousands of ports.
    CComponent* m_pOwner;
    // Compact: every port has both, and most are a few bytes.
    CCompactString m_strId;
    CCompactString m_strName;
    CInlineValue<CPortLocation> m_pLocation;
    int m_x = 0;  // connection point cached by the last port hit test
    int m_y = 0;
    // Last, next to the subclasses' link and level: what a simulation step reads shares a
    // cache line.
    bool m_bNegated = false;
    std::uint8_t m_nWidth = 1;
    // Set by the connection rebuild when the port is linked to a port or wire of another
    // width; such a link reads undefined.
    bool m_bWidthError = false;
    std::uint8_t m_nDirection;  // PORT_INPUT or PORT_OUTPUT
};
