#include "platform/ui/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include "platform/GbkText.h"

namespace xml {

namespace {

std::string ToGbk(QStringView text) {
    // A character beyond the basic plane is one "?", not one per half.
    std::u16string units;
    units.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            units.push_back(u'?');
            ++i;
        } else {
            units.push_back(c.isSurrogate() ? u'?' : static_cast<char16_t>(c.unicode()));
        }
    }
    return gbk::FromUtf16(units);
}

void AppendText(const XmlNode& node, std::string& out) {
    if (node.kind == NodeKind::Text || node.kind == NodeKind::CData) {
        out += node.value;
        return;
    }
    if (node.kind != NodeKind::Element && node.kind != NodeKind::Document) return;
    for (const XmlNode& child : node.children) AppendText(child, out);
}

XmlNode CharacterNode(const QXmlStreamReader& reader) {
    XmlNode node;
    if (reader.isCDATA()) {
        node.kind = NodeKind::CData;
        node.name = "#cdata-section";
    } else {
        node.kind = NodeKind::Text;
        node.name = "#text";
    }
    node.value = ToGbk(reader.text());
    return node;
}

}  // namespace

std::string XmlNode::Text() const {
    std::string out;
    AppendText(*this, out);
    return out;
}

bool XmlDocument::Fail(std::string why) {
    m_root.children.clear();
    m_error = std::move(why);
    return false;
}

bool XmlDocument::Load(std::string_view bytes, size_t maxBytes) {
    m_root.children.clear();
    m_error.clear();
    if (bytes.size() > maxBytes) return Fail("document too long");

    QXmlStreamReader reader(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Every open element is on the stack; a child is added to the node on
    // top, whose own place no longer moves while it is open.
    std::vector<XmlNode*> open{&m_root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() > kMaxDepth) return Fail("nesting too deep");
            XmlNode node;
            node.name = ToGbk(reader.qualifiedName());
            open.back()->children.push_back(std::move(node));
            open.push_back(&open.back()->children.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            if (open.size() > 1) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // White space between the top-level nodes belongs to no element.
            if (open.size() > 1) open.back()->children.push_back(CharacterNode(reader));
            break;
        case QXmlStreamReader::Comment: {
            XmlNode node{NodeKind::Comment, "#comment", ToGbk(reader.text()), {}};
            open.back()->children.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            XmlNode node{NodeKind::ProcessingInstruction, ToGbk(reader.processingInstructionTarget()),
                         ToGbk(reader.processingInstructionData()), {}};
            open.back()->children.push_back(std::move(node));
            break;
        }
        default:
            // The declaration, the DTD and references to entities that are
            // not expanded (external ones) add nothing to the tree.
            break;
        }
    }
    if (reader.hasError()) return Fail(reader.errorString().toStdString());
    return true;
}

}  // namespace xml
