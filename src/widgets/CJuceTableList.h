#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's base for a table: one juce::TableListBox with this object as
    its model, and hooks through which a subclass supplies rows and reacts to
    clicks and keys. It carries a hidden cell text editor and combo box for
    in-place editing, which stays switched off (cellsEditable is false), so
    clicks and keys change nothing but the table's selection. */
class CJuceTableList : public juce::Component,
                       public juce::TextEditor::Listener,
                       public juce::TableListBoxModel
{
public:
    CJuceTableList();
    ~CJuceTableList() override;

    // juce::TableListBoxModel
    int getNumRows() override { return 0; }
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override = 0;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override = 0;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    virtual void rowSelected (int row);
    void returnKeyPressed (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;

    // juce::TextEditor::Listener
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    // Hooks for a subclass
    virtual void editHook() {}
    virtual void deleteRows (const juce::Array<int>& rows);
    virtual bool isCellEditable (int row, int column);
    virtual int getCellEditorType (int row, int column);
    virtual juce::String getCellText (int row, int column);
    virtual int getCellJustification (int row, int column);
    virtual juce::Font getEditorFont();
    virtual int getMaxTextLength (int column);
    virtual juce::String getAllowedCharacters (int column);
    virtual int getComboSelectedId (int row, int column);
    virtual juce::StringArray getComboItems (int row, int column);
    virtual void setCellText (int row, int column, const juce::String& text);
    virtual void setCellComboId (int row, int column, int index);

    void selectedRowsChanged (int lastRowSelected) override;

    // juce::Component
    void resized() override;

    /** Closes an open cell editor and hands its content to the hooks;
        true when an editor was closed. */
    bool commitEdit();

    /** Refreshes the table from the model and scrolls so that the row is
        visible; a row one past the last scrolls to the very end. */
    void scrollToRow (int row);

    juce::TableListBox& getTable() noexcept { return *table; }

protected:
    std::unique_ptr<juce::TableListBox> table;
    std::unique_ptr<juce::TextEditor> cellTextEditor;
    std::unique_ptr<juce::ComboBox> cellComboBox;
    bool cellsEditable = false;
    int editColumn = 0;
    int editRow = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJuceTableList)
};
