// The lists drop down as on the technician's screen: a fixed number of rows at a time, each
// of a fixed height, whatever height the style would give its rows.
#pragma once

class QComboBox;

// rows at a time, of rowHeight pixels each. Styles that drop a non-editable list down over
// its current item show all of its rows, however many there are.
void SetDropDownRows(QComboBox* list, int rows, int rowHeight);
