#pragma once
// Which stored column a text editor writes is noted on the editor itself, so that a test can
// hold every editor's length limit against its column's: "table.column" in StoredColumnProperty,
// or NotStoredProperty for an editor whose text is never stored as typed.

class QWidget;

inline constexpr char StoredColumnProperty[] = "storedColumn";
inline constexpr char NotStoredProperty[] = "notStored";

// A search box, a password, a date, an amount or a count: its text is no stored text.
void MarkNotStored(QWidget *editor);
