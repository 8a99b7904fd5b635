/*
 * Writes a simulation run as a Value Change Dump on a stream. Construction writes the whole
 * header, visiting the component tree recursively and recording a Variable with its own code for
 * each declared port. Each Sample then compares the ports' present characters with the last ones
 * written and emits only the differences. The stream and the component tree must outlive the
 * writer, which keeps a reference and raw port pointers.
 */
#include "cli/vcdwriter.h"

#include "components/wire.h"
#include "model/outputport.h"
#include "sim/level.h"

namespace {

char LevelChar(int level) {
    switch (level) {
        case LEVEL_LOW:
            return '0';
        case LEVEL_HIGH:
            return '1';
        case LEVEL_UNDEFINED:
            return 'x';
        default:
            return 'z';
    }
}

// The identifier code of the n-th variable: printable characters from "!" to "~".
std::string Code(std::size_t n) {
    std::string code;
    // Base-94 digits, lowest first: 0 gives "!", 93 gives "~", and 94 gives "!" followed by a
    // double quote. The do-while makes 0 yield one character instead of an empty code.
    do {
        code += static_cast<char>('!' + n % 94);
        n /= 94;
    } while (n > 0);
    return code;
}

// Names may not contain white space or control characters in the dump.
std::string Identifier(const std::string& text) {
    std::string result;
    for (const char c : text) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and would be replaced as
        // if they were control characters.
        const auto byte = static_cast<unsigned char>(c);
        result += byte <= ' ' || byte == 0x7F ? '_' : c;
    }
    return result;
}

std::string ComponentName(const CComponent* component) {
    const std::string name = component->GetName();
    return Identifier(component->m_pFrame->id + (name.empty() ? "" : "_" + name));
}

}  // namespace

CVcdWriter::CVcdWriter(std::ostream& out, CComponent* root) : m_out(out) {
    m_out << "$version tavsim $end\n$timescale 1 ms $end\n";
    DeclareScope(root, Identifier(root->m_pFrame->id.empty() ? "Schaltung" : root->m_pFrame->id));
    m_out << "$enddefinitions $end\n";
}

void CVcdWriter::DeclareScope(CComponent* level, const std::string& name) {
    m_out << "$scope module " << name << " $end\n";
    for (CComponent* child : level->m_children) {
        if (dynamic_cast<const CWire*>(child) != nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < child->m_outputs.size(); ++i) {
            const COutputPort* port = child->m_outputs[i];
            const std::string portName =
                port->m_strName.empty() ? "out" + std::to_string(i) : Identifier(port->m_strName);
            // The zero character equals no level character, so the first Sample writes every
            // variable.
            m_variables.push_back({port, Code(m_variables.size()), '\0'});
            m_out << "$var wire 1 " << m_variables.back().code << " " << ComponentName(child) << "_"
                  << portName << " $end\n";
        }
        if (!child->m_children.empty()) {
            DeclareScope(child, ComponentName(child));
        }
    }
    m_out << "$upscope $end\n";
}

void CVcdWriter::Sample(int time) {
    std::string changes;
    for (Variable& variable : m_variables) {
        const char value = LevelChar(variable.port->GetLevel());
        if (value != variable.last) {
            variable.last = value;
            changes += value;
            changes += variable.code;
            changes += '\n';
        }
    }
    if (!m_bStarted) {
        m_out << "#" << time << "\n$dumpvars\n" << changes << "$end\n";
        m_bStarted = true;
        m_nLastTime = time;
        return;
    }
    if (changes.empty()) {
        return;
    }
    // A further call at the same time adds its changes under the time mark already written.
    if (time != m_nLastTime) {
        m_out << "#" << time << "\n";
        m_nLastTime = time;
    }
    m_out << changes;
}
