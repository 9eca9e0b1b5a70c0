// The operations of the page agent that the C++ side calls: one list, handed to the agent when it
// is installed; the agent refuses to install when its own table lacks one of them.
#pragma once

#include <QString>
#include <QStringList>

// Pairs each operation's C++ identifier with the string that the page knows it by, so that both
// sides are generated from the same entries. The enumeration below expands the list to identifiers
// and AgentOperations.cpp expands it to strings, so an enumerator's value is also the index of its
// string. The strings reach the page in the configuration that AgentScriptFor builds. Entries
// stand without separators because each expansion supplies its own comma.
#define ZO_AGENT_OPERATIONS(X)                                                                     \
    X(DesignMode, "designMode") X(SetDesignMode, "setDesignMode") X(ExecCommand, "execCommand")    \
    X(QueryCommandState, "queryCommandState") X(QueryCommandStates, "queryCommandStates")          \
    X(QueryCommandEnabled, "queryCommandEnabled") X(HasSelection, "hasSelection")                  \
    X(SelectionType, "selectionType") X(SelectionClear, "selectionClear")                          \
    X(SelectionEmpty, "selectionEmpty") X(CreateRange, "createRange") X(RangePaste, "rangePaste")  \
    X(RangeText, "rangeText") X(RangeHtml, "rangeHtml") X(RangeSelect, "rangeSelect")              \
    X(Body, "body") X(All, "all") X(TagName, "tagName") X(OuterHTML, "outerHTML")                  \
    X(InnerHTML, "innerHTML") X(SetInnerHTML, "setInnerHTML") X(OuterText, "outerText")            \
    X(InnerText, "innerText") X(GetAttribute, "getAttribute") X(LineHeight, "lineHeight")          \
    X(SetLineHeight, "setLineHeight") X(ScrollHeight, "scrollHeight") X(Rows, "rows")              \
    X(Cells, "cells") X(CellIndex, "cellIndex") X(CollectionLength, "collectionLength")            \
    X(CollectionItem, "collectionItem") X(CollectionTags, "collectionTags") X(Charset, "charset")  \
    X(Title, "title") X(Close, "close") X(Clear, "clear") X(Write, "write") X(Focus, "focus")       \
    X(ScrollBy, "scrollBy") X(ScrollTo, "scrollTo") X(Serialize, "serialize") X(Find, "find")      \
    X(ClipboardCommand, "clipboardCommand") X(Release, "release")                          \
    X(FindText, "findText") X(SelectText, "selectText")                      \
    X(SelectionOffsets, "selectionOffsets") X(SelectedText, "selectedText")                        \
    X(SelectedHtml, "selectedHtml") X(MarkSaved, "markSaved")                                     \
    X(ReplaceText, "replaceText") X(ReplaceAll, "replaceAll") X(SetDocumentSource, "setDocumentSource") \
    X(TakeFocus, "takeFocus") X(InsertPlainText, "insertPlainText")  \
    X(EditTable, "editTable") X(SelectedPicture, "selectedPicture")                                 \
    X(SetPictureProperties, "setPictureProperties") X(RecoveryCopy, "recoveryCopy")        \
    X(CaretFormat, "caretFormat") X(LinkAtSelection, "linkAtSelection") X(SetLink, "setLink")      \
    X(RemoveLink, "removeLink") X(DocumentCounts, "documentCounts") X(InsertContent, "insertContent")

// Enumerators count from 0 without gaps, which Name relies on: ExecCommand is the third entry, so
// its value 2 finds "execCommand" at index 2. Giving one an explicit value, or adding one outside
// the list, would shift the names that follow.
enum class TAgentOp {
// Keeps the identifier and drops the string; the comma left after the last entry is legal in an
// enumeration.
#define ZO_AGENT_ENUM(Id, Name) Id,
    ZO_AGENT_OPERATIONS(ZO_AGENT_ENUM)
#undef ZO_AGENT_ENUM
};

namespace AgentOperations {
// Looks AOp up by position in Names(), so it must be a listed enumerator: a number cast from
// elsewhere could index past the end.
QString Name(TAgentOp AOp);
// Every operation's name, in the enumeration's order.
const QStringList &Names();
}
