#include "widgets/CJuceTableList.h"

#include "widgets/CJuceTableListBox.h"

CJuceTableList::CJuceTableList()
{
    table = std::make_unique<CJuceTableListBox> ("default table", this);
    addAndMakeVisible (*table);

    cellTextEditor = std::make_unique<juce::TextEditor> ("Usereditor");
    addChildComponent (*cellTextEditor);
    cellTextEditor->addListener (this);

    cellComboBox = std::make_unique<juce::ComboBox> ("Usercombobox");
    addChildComponent (*cellComboBox);
}

CJuceTableList::~CJuceTableList()
{
    // The table refers to this object as its model: let it go first.
    table.reset();
    cellTextEditor.reset();
    cellComboBox.reset();
}

void CJuceTableList::cellClicked (int, int, const juce::MouseEvent&)
{
    commitEdit();
}

void CJuceTableList::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    commitEdit();
}

void CJuceTableList::backgroundClicked (const juce::MouseEvent&)
{
    if (! commitEdit() && cellsEditable)
        editHook();
}

void CJuceTableList::rowSelected (int) {}

void CJuceTableList::returnKeyPressed (int)
{
    if (cellsEditable)
        editHook();
}

void CJuceTableList::deleteKeyPressed (int)
{
    if (! cellsEditable)
        return;

    juce::Array<int> rows;
    const auto selected = table->getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        rows.add (selected[i]);
    rows.sort();
    deleteRows (rows);
}

void CJuceTableList::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    setCellText (editRow, editColumn, editor.getText());
    editor.setVisible (false);
}

void CJuceTableList::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (editor.isVisible())
        editor.setVisible (false);
}

void CJuceTableList::deleteRows (const juce::Array<int>&) {}
bool CJuceTableList::isCellEditable (int, int) { return cellsEditable; }
int CJuceTableList::getCellEditorType (int, int) { return 0; }
juce::String CJuceTableList::getCellText (int, int) { return {}; }
int CJuceTableList::getCellJustification (int, int) { return juce::Justification::left; }
juce::Font CJuceTableList::getEditorFont() { return cellTextEditor->getFont(); }
int CJuceTableList::getMaxTextLength (int) { return 0; }
juce::String CJuceTableList::getAllowedCharacters (int) { return {}; }
int CJuceTableList::getComboSelectedId (int, int) { return 0; }
juce::StringArray CJuceTableList::getComboItems (int, int) { return {}; }
void CJuceTableList::setCellText (int, int, const juce::String&) {}
void CJuceTableList::setCellComboId (int, int, int) {}

void CJuceTableList::selectedRowsChanged (int lastRowSelected)
{
    commitEdit();
    rowSelected (lastRowSelected);
}

void CJuceTableList::resized()
{
    table->setBounds (getLocalBounds().reduced (2));
}

bool CJuceTableList::commitEdit()
{
    if (cellTextEditor->isVisible())
    {
        cellTextEditor->setVisible (false);
        setCellText (editRow, editColumn, cellTextEditor->getText());
        return true;
    }
    if (cellComboBox->isVisible())
    {
        cellComboBox->setVisible (false);
        setCellComboId (editRow, editColumn, cellComboBox->getSelectedItemIndex());
        return true;
    }
    return false;
}

void CJuceTableList::scrollToRow (int row)
{
    // Every row component that moves while it is showing asks the window
    // whether it is minimised, a synchronous round trip to the X server, and
    // a refresh moves all of them. With their holder hidden for the moment
    // nothing asks; showing it again repaints the visible rows once, as the
    // scroll would have anyway. A holder with the keyboard focus inside
    // stays shown, so that the focus does not move.
    auto* rows = table->getViewport()->getViewedComponent();
    const bool hideRows = rows != nullptr && rows->isVisible() && ! rows->hasKeyboardFocus (true);

    // Hiding and showing it would also send a fake mouse move, which asks
    // the server where the mouse is, another round trip per refresh. Rows
    // react to no hovering, so the holder lets clicks through meanwhile,
    // which skips it.
    bool clicks = false, childClicks = false;
    if (hideRows)
    {
        rows->getInterceptsMouseClicks (clicks, childClicks);
        rows->setInterceptsMouseClicks (false, false);
        rows->setVisible (false);
    }

    table->updateContent();
    table->scrollToEnsureRowIsOnscreen (row);

    if (hideRows)
    {
        rows->setVisible (true);
        rows->setInterceptsMouseClicks (clicks, childClicks);
    }
}
