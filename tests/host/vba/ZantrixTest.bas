' The Excel module's own logic, run by LibreOffice Basic in its VBA mode
' with the platform part replaced by stubs.bas: what reaches NewTable,
' yTable, yTableArray, NewTableColumns and yTableColumns, and which error
' value each fault gives. Appended to the module,
' so that it reaches the module's private functions. Writes one line a
' check to the file OUTPUT_FILE, then "done".
Private report As Integer
Private failures As Long

Private Sub Check(ByVal passed As Boolean, ByVal what As String)
    If passed Then
        Print #report, "ok    " & what
    Else
        Print #report, "FAIL  " & what
        failures = failures + 1
    End If
End Sub

Private Function IsErr(ByVal v As Variant, ByVal code As Long) As Boolean
    If IsError(v) Then IsErr = (CLng(v) = code)
End Function

Private Function Listed(v() As Double, ByVal n As Long) As String
    Dim k As Long
    For k = 0 To n - 1
        Listed = Listed & CStr(v(k)) & " "
    Next k
End Function

' One range's points as ZantrixNewTable reads them: their number, -1 if
' one of them is not a number, -2 if the range is not one row or column.
Private Function Points(ByVal values As Variant, v() As Double) As Long
    Dim n As Long, cells As Long
    values = CellValues(values, cells)
    If cells < 0 Then
        Points = -2
        Exit Function
    End If
    n = TableLength(values)
    Points = n
    If n > 0 Then
        If Not ToDoubles(values, n, v) Then Points = -1
    End If
End Function

' Every shape a range or array comes in, and every kind of value that is
' not a number.
Private Sub TestShapes()
    Dim v() As Double
    Dim row(1 To 1, 1 To 3) As Variant, column(1 To 3, 1 To 1) As Variant
    Dim block(1 To 2, 1 To 2) As Variant, cube(1 To 1, 1 To 1, 1 To 2) As Variant
    Dim zeroBased(0 To 2) As Double, k As Long
    For k = 1 To 3
        row(1, k) = k * 1.5
        column(k, 1) = -k
        zeroBased(k - 1) = k
    Next k
    Check Points(row, v) = 3 And Listed(v, 3) = "1.5 3 4.5 ", "a row (1xN, Range(""A1:C1"").Value)"
    Check Points(column, v) = 3 And Listed(v, 3) = "-1 -2 -3 ", "a column (Nx1)"
    Check Points(Array(0, 1, 2), v) = 3 And Listed(v, 3) = "0 1 2 ", "a 1-D Variant array"
    Check Points(zeroBased, v) = 3 And Listed(v, 3) = "1 2 3 ", "a 1-D Double array"
    Check Points(7, v) = 1 And v(0) = 7, "a single value (a one-cell range)"
    Check Points(Array(CDate(2), CLng(3), CInt(4), CCur(5), CSng(6)), v) = 5, _
          "dates, Long, Integer, Currency and Single are numbers"
    Check Points(Array(), v) = 0, "an empty array has no points"
    Check Points(block, v) = -2, "a block of several rows and columns is refused"
    Check Points(cube, v) = -2, "an array of three dimensions is refused"
    Check Points(Array(1, Empty, 3), v) = -1, "a blank cell is not 0"
    Check Points(Array(1, "2", 3), v) = -1, "text, even of digits, is not a number"
    Check Points(Array(1, True), v) = -1, "TRUE is not a number"
    Check Points(Array(1, CVErr(2042)), v) = -1, "an error cell is not a number"
    Check Points(Empty, v) = 0, "a single blank cell holds no points"
    column(2, 1) = Empty
    Check Points(column, v) = -1, "a blank cell inside a column"
    Check Points(Array(1, 2, Empty, ""), v) = 2 And Listed(v, 2) = "1 2 ", _
          "blanks and empty texts after the last number are not points"
    Check Points(Array(Empty, 1), v) = -1, "a blank before the first number is not 0"
End Sub

' ZantrixNewTable: each fault its own error value, and what the library
' receives when nothing is wrong.
Private Sub TestRegistration()
    Dim xs As Variant, ys As Variant, r As Variant
    xs = Array(0, 1, 2)
    ys = Array(0, 10, 20)
    stubLoadable = False
    Check IsErr(ZantrixNewTable("ramp", xs, ys), 2000), "no zantrix.dll: #NULL!"
    stubLoadable = True
    r = ZantrixNewTable("  ramp ", xs, ys)
    Check Not IsError(r), "registered"
    Check r = 1 And stubLastN = 3 And stubLastX = 0 And stubLastY = 0, "number 1, 3 points from the first"
    Check stubLastName = "ramp" And stubLastNameLen = 4, "the name without its blanks, and its length"
    Dim loads As Long
    loads = stubLoads
    Check ZantrixNewTable("other", Array(5), Array(6)) = 2 And stubLastN = 1 And stubLastX = 5 _
          And stubLastY = 6, "one point"
    Check stubLoads = loads, "zantrix.dll is loaded once"
    Check IsErr(ZantrixNewTable(42, xs, ys), 2029), "a name that is not text: #NAME?"
    Check IsErr(ZantrixNewTable("   ", xs, ys), 2029), "a blank name: #NAME?"
    Check IsErr(ZantrixNewTable(String(31, "n"), xs, ys), 2029), "a name of 31 bytes: #NAME?"
    Check Not IsError(ZantrixNewTable(" " & String(30, "n") & " ", xs, ys)), _
          "30 bytes between blanks are fine"
    Check IsErr(ZantrixNewTable("short", xs, Array(0, 10)), 2023), "counts that differ: #REF!"
    Check IsErr(ZantrixNewTable("none", Array(), Array()), 2023), "no points: #REF!"
    Dim block(1 To 2, 1 To 2) As Variant
    Check IsErr(ZantrixNewTable("block", block, block), 2023), "a block: #REF!"
    Check IsErr(ZantrixNewTable("blank", Array(0, Empty), Array(0, 1)), 2015), "a blank x: #VALUE!"
    Check IsErr(ZantrixNewTable("text", Array(0, 1), Array("a", 1)), 2015), "a text y: #VALUE!"
    stubFull = True
    Check IsErr(ZantrixNewTable("one too many", xs, ys), 2036), "a full registry: #NUM!"
    stubFull = False
End Sub

' ZantrixY: numbers that name no table, abscissae that are not numbers,
' and the registering cell's error passed on.
Private Sub TestEvaluation()
    Dim known As Long
    known = stubTables
    Check ZantrixY(0.5, 1) = 1000.5, "table 1 at 0.5 reaches yTable"
    Check ZantrixY(2, CDbl(known)) = 1000 * known + 2, "the highest number registered"
    Check IsErr(ZantrixY(0.5, known + 1), 2042), "a number not registered in this session: #N/A"
    Check IsErr(ZantrixY(0.5, 0), 2042), "table 0: #N/A"
    Check IsErr(ZantrixY(0.5, -1), 2042), "table -1: #N/A"
    Check IsErr(ZantrixY(0.5, 1.5), 2042), "table 1.5: #N/A"
    Check IsErr(ZantrixY(0.5, "1"), 2042), "a table number as text: #N/A"
    Check IsErr(ZantrixY(0.5, Empty), 2042), "a blank table cell: #N/A"
    Check IsErr(ZantrixY(0.5, CVErr(2036)), 2036), "the registering cell's #NUM! passed on"
    Check IsErr(ZantrixY(0.5, CVErr(2000)), 2000), "the registering cell's #NULL! passed on"
    Check IsErr(ZantrixY(Empty, 1), 2015), "a blank abscissa: #VALUE!"
    Check IsErr(ZantrixY("0.5", 1), 2015), "an abscissa as text: #VALUE!"
End Sub

' ZantrixY on a range or array of abscissae: an array of the same shape
' and bounds from one call of the library, blanks blank and non-numbers
' #VALUE! in their places, and the single errors of the table argument.
Private Sub TestArrays()
    Dim r As Variant, calls As Long
    Dim column(1 To 3, 1 To 1) As Variant, row(1 To 1, 1 To 3) As Variant
    Dim block(2 To 3, 0 To 1) As Variant, shifted(2 To 4) As Double, k As Long
    For k = 1 To 3
        column(k, 1) = k / 2
        row(1, k) = -k
        shifted(k + 1) = 10 * k
    Next k
    block(2, 0) = 1: block(3, 0) = 2: block(2, 1) = 3: block(3, 1) = 4

    calls = stubArrayCalls
    r = ZantrixY(column, 1)
    Check IsArray(r), "a column gives an array"
    If IsArray(r) Then
        Check Rank(r) = 2 And LBound(r, 1) = 1 And UBound(r, 1) = 3 And LBound(r, 2) = 1 _
              And UBound(r, 2) = 1, "a column gives a column of the same bounds"
        Check r(1, 1) = 1000.5 And r(2, 1) = 1001 And r(3, 1) = 1001.5, "a column's values in order"
    End If
    Check stubArrayCalls = calls + 1 And stubLastCount = 3 And Not stubShortArrays, _
          "a column: one call of 3 abscissae"
    r = ZantrixY(row, 2)
    Check IsArray(r), "a row gives an array"
    If IsArray(r) Then Check UBound(r, 1) = 1 And UBound(r, 2) = 3 And r(1, 1) = 1999 _
          And r(1, 3) = 1997, "a row gives a row of table 2's values"
    r = ZantrixY(block, 1)
    Check IsArray(r), "a block gives an array"
    If IsArray(r) Then Check LBound(r, 1) = 2 And LBound(r, 2) = 0 And r(2, 0) = 1001 _
          And r(3, 0) = 1002 And r(2, 1) = 1003 And r(3, 1) = 1004, _
          "a block: each value in its abscissa's place, bounds kept"
    r = ZantrixY(Array(0.5, 3, -1), 1)
    Check IsArray(r), "a 1-D array gives an array"
    If IsArray(r) Then Check Rank(r) = 1 And LBound(r) = 0 And UBound(r) = 2 And r(0) = 1000.5 _
          And r(1) = 1003 And r(2) = 999, "a 1-D array gives a 1-D array"
    r = ZantrixY(shifted, 1)
    If IsArray(r) Then
        Check LBound(r) = 2 And r(2) = 1010 And r(4) = 1030, "a Double array from 2: bounds kept"
    Else
        Check False, "a Double array gives an array"
    End If

    calls = stubArrayCalls
    r = ZantrixY(Array(1, Empty, "2", True, CVErr(2042), CDate(3), 4), 1)
    Check stubArrayCalls = calls + 1 And stubLastCount = 3, "only the numbers reach the library"
    If IsArray(r) Then
        Check r(0) = 1001 And r(5) = 1003 And r(6) = 1004, "the numbers' values around the rest"
        Check VarType(r(1)) = vbString And r(1) = "", "a blank gives a blank, not 0"
        Check IsErr(r(2), 2015) And IsErr(r(3), 2015) And IsErr(r(4), 2015), _
              "text, TRUE and an error each give #VALUE! in their place"
    Else
        Check False, "a mixed array gives an array"
    End If
    calls = stubArrayCalls
    r = ZantrixY(Array(Empty, Empty), 1)
    Check stubArrayCalls = calls, "all blank: no call"
    Check IsArray(r), "all blank: an array"
    If IsArray(r) Then Check r(0) = "" And r(1) = "", "all blank: blanks"

    Check IsErr(ZantrixY(Array(0.5, 3), 99), 2042), "an array on a number not registered: #N/A"
    Check IsErr(ZantrixY(Array(0.5, 3), CVErr(2036)), 2036), "an array: the table's #NUM! passed on"
    Check IsErr(ZantrixY(Array(), 1), 2015), "an empty array: #VALUE!"
    Dim cube(1 To 1, 1 To 1, 1 To 2) As Variant
    Check IsErr(ZantrixY(cube, 1), 2015), "an array of three dimensions: #VALUE!"
    ' A library that answers 0 (it knows no such table) never shows as zeros.
    Dim tables As Long
    tables = stubTables
    stubTables = 0
    Check IsErr(ZantrixY(Array(0.5, 3), 1), 2042), "the library knows no such table: #N/A"
    stubTables = tables
    Check ZantrixY(0.5, 1) = 1000.5, "a single value still goes to yTable"
End Sub

' A column of `rows` cells, as a range's Value gives it: the values of top
' in its first cells, the rest blank.
Private Function ColumnValues(ByVal rows As Long, ByVal top As Variant) As Variant
    Dim cells As Variant, k As Long
    ReDim cells(1 To rows, 1 To 1)
    For k = 0 To UBound(top)
        cells(k + 1, 1) = top(k)
    Next k
    ColumnValues = cells
End Function

' A worksheet range (see the stubs' RangeShape): rows x columns cells from
' row, column, on a sheet used down to lastRow and right to lastColumn,
' with values (a 2-D array from the range's first cell) in its cells.
Private Function SheetRange(ByVal row As Long, ByVal column As Long, ByVal rows As Long, _
                            ByVal columns As Long, ByVal lastRow As Long, _
                            ByVal lastColumn As Long, ByVal values As Variant) As Object
    Dim cells As New Collection
    cells.Add row, "row"
    cells.Add column, "column"
    cells.Add rows, "rows"
    cells.Add columns, "columns"
    cells.Add lastRow, "lastRow"
    cells.Add lastColumn, "lastColumn"
    stubRanges = stubRanges + 1
    stubRangeValues(stubRanges) = values
    cells.Add stubRanges, "values"
    Set SheetRange = cells
End Function

' Part of a column on a sheet of two used columns: `rows` cells from
' `row` down (SHEET_ROWS from 1: the whole column), the sheet used down to
' lastRow, the values of top from its first cell.
Private Function InColumn(ByVal column As Long, ByVal row As Long, ByVal rows As Long, _
                          ByVal lastRow As Long, ByVal top As Variant) As Object
    If UBound(top) < 0 Then
        Set InColumn = SheetRange(row, column, rows, 1, lastRow, 2, Empty)
    Else
        Set InColumn = SheetRange(row, column, rows, 1, lastRow, 2, ColumnValues(UBound(top) + 1, top))
    End If
End Function

' One registration of points in ranges longer than the table: `expected`
' is the number of points that reach the library, or an error value.
Private Sub Registers(ByVal what As String, ByVal xs As Variant, ByVal ys As Variant, _
                      ByVal expected As Variant)
    Dim r As Variant
    stubLastN = -1
    r = ZantrixNewTable("ends", xs, ys)
    If IsError(expected) Then
        Check IsErr(r, CLng(expected)), what & ": " & CStr(r)
    Else
        Check Not IsError(r) And stubLastN = expected, what & ": " & CStr(r) & ", " & stubLastN & " points"
    End If
End Sub

' Where a table in a longer range ends: at its last row that holds
' anything. A blank or text cell above it is a hole in the table, never
' its end. Of a range, only the cells of the sheet's used rows and columns
' are read.
Private Sub TestTableEnd()
    Const SHEET_ROWS As Long = 1048576
    Dim xs(0 To 19) As Variant, ys(0 To 19) As Variant, k As Long, row(1 To 1, 1 To 3) As Variant
    For k = 0 To 19
        xs(k) = k
        ys(k) = 10 * k
    Next k
    row(1, 1) = 1: row(1, 2) = 2: row(1, 3) = 3
    stubReadCells = 0
    Registers "a whole column (A:A, B:B), 3 points", InColumn(1, 1, SHEET_ROWS, 3, Array(0, 1, 2)), _
              InColumn(2, 1, SHEET_ROWS, 3, Array(0, 10, 20)), 3
    Check stubReadCells = 6, "a whole column: only its used cells are read (" & stubReadCells & ")"
    Registers "whole columns of a sheet used far below the table", _
              InColumn(1, 1, SHEET_ROWS, 500, Array(0, 1)), InColumn(2, 1, SHEET_ROWS, 500, Array(0, 10)), 2
    Registers "a half-filled range (A2:A100), 20 points, the sheet used to row 60", _
              InColumn(1, 2, 99, 60, xs), InColumn(2, 2, 99, 60, ys), 20
    Registers "a whole row (1:1), 3 points", SheetRange(1, 1, 1, 16384, 2, 3, row), _
              SheetRange(2, 1, 1, 16384, 2, 3, row), 3
    Registers "formulas showing nothing ("""") below the table", ColumnValues(9, Array(0, 1, "", "")), _
              ColumnValues(9, Array(0, 10, "", "")), 2
    Registers "a VBA array ending in Empty", Array(0, 1, Empty), Array(5, 6, Empty), 2
    Registers "a blank x inside a whole column: #VALUE!", InColumn(1, 1, SHEET_ROWS, 3, Array(0, Empty, 2)), _
              InColumn(2, 1, SHEET_ROWS, 3, Array(0, 10, 20)), CVErr(2015)
    Registers "a blank row inside the table: #VALUE!", ColumnValues(99, Array(0, Empty, 2)), _
              ColumnValues(99, Array(0, Empty, 20)), CVErr(2015)
    Registers "a blank y in the table's last row: #VALUE!", ColumnValues(99, Array(0, 1, 2)), _
              ColumnValues(99, Array(0, 10)), CVErr(2015)
    Registers "a text x inside a whole column: #VALUE!", InColumn(1, 1, SHEET_ROWS, 3, Array(0, "1", 2)), _
              InColumn(2, 1, SHEET_ROWS, 3, Array(0, 10, 20)), CVErr(2015)
    Registers "a note below the table's blank rows: #VALUE!", ColumnValues(99, Array(0, 1, Empty, "source")), _
              ColumnValues(99, Array(0, 10)), CVErr(2015)
    Registers "a heading in the first row: #VALUE!", ColumnValues(99, Array("x", 0, 1)), _
              ColumnValues(99, Array("y", 0, 10)), CVErr(2015)
    Registers "a blank first row: #VALUE!", ColumnValues(99, Array(Empty, 0, 1)), _
              ColumnValues(99, Array(Empty, 0, 10)), CVErr(2015)
    Registers "ranges a row apart (A2:A100, B3:B101): #VALUE!", InColumn(1, 2, 99, 21, xs), _
              InColumn(2, 3, 99, 21, ys), CVErr(2015)
    Registers "ranges below the used rows: #REF!", InColumn(1, 200, 99, 21, Array()), _
              InColumn(2, 200, 99, 21, Array()), CVErr(2023)
    Registers "blank columns: #REF!", ColumnValues(99, Array()), ColumnValues(99, Array()), CVErr(2023)
    Registers "ranges of different sizes (A:A, B2:B1048576): #REF!", _
              InColumn(1, 1, SHEET_ROWS, 3, Array(0, 1)), InColumn(2, 2, SHEET_ROWS - 1, 3, Array(0, 10)), _
              CVErr(2023)
End Sub

' An error value by the name Excel shows.
Private Function ErrorName(ByVal v As Variant) As String
    Select Case CLng(v)
    Case 2000: ErrorName = "#NULL!"
    Case 2015: ErrorName = "#VALUE!"
    Case 2023: ErrorName = "#REF!"
    Case 2029: ErrorName = "#NAME?"
    Case 2036: ErrorName = "#NUM!"
    Case 2042: ErrorName = "#N/A"
    Case Else: ErrorName = "Error " & CLng(v)
    End Select
End Function

' One value of a result as text: an error by its name, a text in quotes.
Private Function ShownItem(ByVal v As Variant) As String
    If IsError(v) Then
        ShownItem = ErrorName(v)
    ElseIf VarType(v) = vbString Then
        ShownItem = "'" & v & "'"
    Else
        ShownItem = CStr(v)
    End If
End Function

' A result as text: a value as ShownItem gives it, an array as its bounds
' and its rows, "(1 To 2, 1 To 3) 1 2 3 / 4 5 6".
Private Function Shown(ByVal r As Variant) As String
    Dim i As Long, j As Long, text As String
    If Not IsArray(r) Then
        Shown = ShownItem(r)
        Exit Function
    End If
    If Rank(r) = 1 Then
        text = "(" & LBound(r) & " To " & UBound(r) & ")"
        For i = LBound(r) To UBound(r)
            text = text & " " & ShownItem(r(i))
        Next i
    Else
        text = "(" & LBound(r, 1) & " To " & UBound(r, 1) & ", " & LBound(r, 2) & " To " & _
               UBound(r, 2) & ")"
        For i = LBound(r, 1) To UBound(r, 1)
            If i > LBound(r, 1) Then text = text & " /"
            For j = LBound(r, 2) To UBound(r, 2)
                text = text & " " & ShownItem(r(i, j))
            Next j
        Next i
    End If
    Shown = text
End Function

' A range's values from its rows, each an Array of its cells: a 2-D array
' from (1, 1).
Private Function Block(ByVal rows As Variant) As Variant
    Dim cells As Variant, row As Variant, i As Long, j As Long
    row = rows(0)
    ReDim cells(1 To UBound(rows) + 1, 1 To UBound(row) + 1)
    For i = 0 To UBound(rows)
        row = rows(i)
        For j = 0 To UBound(row)
            cells(i + 1, j + 1) = row(j)
        Next j
    Next i
    Block = cells
End Function

' One registration of a table of columns under the name "cols": what
' reaches the library ("points x columns: abscissae | ordinates column
' after column") or the error value.
Private Sub RegistersColumns(ByVal what As String, ByVal expected As String, ByVal xs As Variant, _
                             ByVal ys As Variant, Optional ByVal headers As Variant)
    Dim r As Variant, got As String
    stubLastN = -1
    stubLastColumns = -1
    stubLastXs = ""
    stubLastYs = ""
    If IsMissing(headers) Then
        r = ZantrixNewTableColumns("cols", xs, ys)
    Else
        r = ZantrixNewTableColumns("cols", xs, ys, headers)
    End If
    If IsError(r) Then
        got = ErrorName(r)
    Else
        got = stubLastN & "x" & stubLastColumns & ": " & stubLastXs & " | " & stubLastYs
    End If
    Check got = expected And Not stubShortArrays, what & ": " & got
End Sub

' ZantrixNewTableColumns: the block's shapes and where the table ends in
' it, the headers, and each fault's error value.
Private Sub TestColumnsRegistration()
    Const SHEET_ROWS As Long = 1048576
    Dim three As Variant, column As Variant, row As Variant, zeroBased(0 To 1, 0 To 1) As Variant
    Dim cube(1 To 1, 1 To 1, 1 To 2) As Variant, names As Variant
    three = Block(Array(Array(10, 20, 30), Array(11, 21, 31), Array(12, 22, 32)))
    column = Block(Array(Array(0), Array(1), Array(2)))
    row = Block(Array(Array(0, 1, 2)))
    zeroBased(0, 0) = 1: zeroBased(1, 0) = 2: zeroBased(0, 1) = 3: zeroBased(1, 1) = 4
    names = Block(Array(Array("pressure", "density", "temperature")))

    RegistersColumns "three columns beside a column of abscissae", _
                     "3x3: 0 1 2 | 10 11 12 20 21 22 30 31 32", column, three
    RegistersColumns "abscissae in a row: a row of the block is a column", _
                     "3x2: 0 1 2 | 10 11 12 20 21 22", row, Block(Array(Array(10, 11, 12), Array(20, 21, 22)))
    RegistersColumns "VBA arrays from 0 (a 1-D one a column)", "2x2: 5 6 | 1 2 3 4", Array(5, 6), zeroBased
    RegistersColumns "a block of one column", "3x1: 0 1 2 | 7 8 9", column, _
                     Block(Array(Array(7), Array(8), Array(9)))
    RegistersColumns "one point, three columns", "1x3: 5 | 1 2 3", 5, Block(Array(Array(1, 2, 3)))
    RegistersColumns "one point, three columns from a 1-D array", "1x3: 5 | 1 2 3", 5, Array(1, 2, 3)
    stubReadCells = 0
    RegistersColumns "whole columns (A:A, B:D) on a sheet used to row 3", _
                     "3x3: 0 1 2 | 10 11 12 20 21 22 30 31 32", _
                     SheetRange(1, 1, SHEET_ROWS, 1, 3, 4, column), SheetRange(1, 2, SHEET_ROWS, 3, 3, 4, three)
    Check stubReadCells = 12, "whole columns: only their used cells are read (" & stubReadCells & ")"
    RegistersColumns "a half-filled block (A2:A100, B2:D100), the sheet used to row 60", _
                     "2x3: 0 1 | 10 11 20 21 30 31", _
                     SheetRange(2, 1, 99, 1, 60, 4, Block(Array(Array(0), Array(1)))), _
                     SheetRange(2, 2, 99, 3, 60, 4, Block(Array(Array(10, 20, 30), Array(11, 21, 31))))
    RegistersColumns "formulas showing nothing ("""") below the table", "2x2: 0 1 | 10 11 20 21", _
                     Block(Array(Array(0), Array(1), Array(""))), _
                     Block(Array(Array(10, 20), Array(11, 21), Array("", "")))
    RegistersColumns "headers in a row", "3x3: 0 1 2 | 10 11 12 20 21 22 30 31 32", column, three, names
    RegistersColumns "headers in a column", "3x3: 0 1 2 | 10 11 12 20 21 22 30 31 32", column, three, _
                     Block(Array(Array("a"), Array("b"), Array("c")))
    RegistersColumns "headers in a 1-D array", "2x2: 5 6 | 1 2 3 4", Array(5, 6), zeroBased, Array("a", "b")

    RegistersColumns "a value below the abscissae in one column: #VALUE!", "#VALUE!", _
                     Block(Array(Array(0), Array(1), Array(2), Array(Empty))), _
                     Block(Array(Array(10, 20), Array(11, 21), Array(12, 22), Array(Empty, 23)))
    RegistersColumns "a blank inside one column: #VALUE!", "#VALUE!", column, _
                     Block(Array(Array(10, 20), Array(11, Empty), Array(12, 22)))
    RegistersColumns "one column shorter than the others: #VALUE!", "#VALUE!", column, _
                     Block(Array(Array(10, 20), Array(11, 21), Array(12, Empty)))
    RegistersColumns "a blank column: #VALUE!", "#VALUE!", column, _
                     Block(Array(Array(10, Empty), Array(11, Empty), Array(12, Empty)))
    RegistersColumns "the block's last column beyond the sheet's used ones: #VALUE!", "#VALUE!", _
                     SheetRange(1, 1, 3, 1, 3, 3, column), SheetRange(1, 2, 3, 3, 3, 3, three)
    RegistersColumns "text among the ordinates: #VALUE!", "#VALUE!", column, _
                     Block(Array(Array(10, 20), Array(11, "21"), Array(12, 22)))
    RegistersColumns "a blank abscissa: #VALUE!", "#VALUE!", Array(0, Empty, 2), three
    RegistersColumns "a block of different height (A2:A100, B2:D101): #REF!", "#REF!", _
                     SheetRange(2, 1, 99, 1, 4, 4, column), SheetRange(2, 2, 100, 3, 4, 4, three)
    RegistersColumns "abscissae in a row, a block of other width: #REF!", "#REF!", row, _
                     Block(Array(Array(10, 20), Array(11, 21), Array(12, 22)))
    RegistersColumns "abscissae in a block: #REF!", "#REF!", three, three
    RegistersColumns "an array of three dimensions: #REF!", "#REF!", column, cube
    RegistersColumns "an empty array: #REF!", "#REF!", Array(), Array()
    RegistersColumns "blank ranges: #REF!", "#REF!", Block(Array(Array(Empty), Array(Empty))), _
                     Block(Array(Array(Empty, Empty), Array(Empty, Empty)))
    RegistersColumns "two headers for three columns: #REF!", "#REF!", column, three, Array("a", "b")
    RegistersColumns "headers in a block: #REF!", "#REF!", column, three, _
                     Block(Array(Array("a", "b"), Array("c", "d")))
    RegistersColumns "a blank header: #NAME?", "#NAME?", column, three, Array("a", Empty, "c")
    RegistersColumns "an empty text as a header: #NAME?", "#NAME?", column, three, Array("a", " ", "c")
    RegistersColumns "a number as a header: #NAME?", "#NAME?", column, three, Array("a", 2020, "c")
    RegistersColumns "a header given twice: #NAME?", "#NAME?", column, three, _
                     Array("Pressure", "b", " pressure ")
    RegistersColumns "an error value among the headers: #NAME?", "#NAME?", column, three, _
                     Array("a", CVErr(2042), "c")

    ' Too many points times columns: refused before a cell of the block is
    ' read (the stand-in block would not fit in memory).
    stubReadCells = 0
    RegistersColumns "2 points x 134,217,728 columns: #NUM!", "#NUM!", _
                     SheetRange(1, 1, 2, 1, 2, 134217729, Block(Array(Array(0), Array(1)))), _
                     SheetRange(1, 2, 2, 134217728, 2, 134217729, Block(Array(Array(1, 2), Array(3, 4))))
    RegistersColumns "2 points in a row x 134,217,728 rows: #NUM!", "#NUM!", _
                     SheetRange(1, 1, 1, 2, 134217729, 2, Block(Array(Array(0, 1)))), _
                     SheetRange(2, 1, 134217728, 2, 134217729, 2, Block(Array(Array(1, 2), Array(3, 4))))
    RegistersColumns "3 points x 2,147,483,647 columns: #NUM!", "#NUM!", _
                     SheetRange(1, 1, 3, 1, 3, 2, column), SheetRange(1, 2, 3, 2147483647, 3, 2, three)
    Check stubReadCells = 2 + 2 + 3, "too many: only the abscissae are read (" & stubReadCells & ")"

    Dim r As Variant
    Check IsErr(ZantrixNewTableColumns("   ", column, three), 2029), "a blank name: #NAME?"
    Check IsErr(ZantrixNewTableColumns(String(31, "n"), column, three), 2029), "a name of 31 bytes: #NAME?"
    stubLoadable = False
    loaded = False
    Check IsErr(ZantrixNewTableColumns("cols", column, three), 2000), "no zantrix.dll: #NULL!"
    stubLoadable = True
    stubFull = True
    Check IsErr(ZantrixNewTableColumns("one too many", column, three), 2036), "a full registry: #NUM!"
    stubFull = False
    r = ZantrixNewTableColumns("cols", column, three)
    Check r = ZantrixNewTableColumns(" cols ", column, Block(Array(Array(1), Array(2), Array(3)))) _
          And stubLastColumns = 1, "a name registered again keeps its number"
End Sub

' What ZantrixY gives for each kind of column argument.
Private Sub Picks(ByVal what As String, ByVal table As Long, ByVal column As Variant, _
                  ByVal expected As String)
    Dim got As String
    got = Shown(ZantrixY(0.5, table, column))
    Check got = expected, what & ": " & got
End Sub

' What ZantrixYColumns gives for each shape of abscissae.
Private Sub Spills(ByVal what As String, ByVal x As Variant, ByVal table As Variant, _
                   ByVal expected As String)
    Dim got As String
    got = Shown(ZantrixYColumns(x, table))
    Check got = expected And Not stubShortArrays, what & ": " & got
End Sub

' ZantrixY's column argument, by number and by header, and ZantrixYColumns:
' one call of the library each, the columns beyond the one wanted never
' shown, and what a registration again with other columns leaves.
Private Sub TestColumnsEvaluation()
    Dim t As Long, calls As Long, columnCalls As Long, other As Long, r As Variant
    Dim p As String, d As String, e As String, k As Long
    t = ZantrixNewTableColumns("air", Array(0, 1, 2), _
                               Block(Array(Array(1, 2, 3), Array(4, 5, 6), Array(7, 8, 9))), _
                               Array("pressure", "density", "temperature"))
    Check t > 0, "air registered: " & t
    ' The stand-in's columns at 0.5.
    p = CStr(1000 * t + 0.5)
    d = CStr(1000 * t + 100.5)
    e = CStr(1000 * t + 200.5)

    columnCalls = stubColumnsCalls
    Check Shown(ZantrixY(0.5, t)) = p And stubColumnsCalls = columnCalls, _
          "no column: column 1, from yTable"
    Picks "column 1", t, 1, p
    Check stubColumnsCalls = columnCalls, "column 1 is yTable's"
    Picks "column 3", t, 3, e
    Check stubColumnsCalls = columnCalls + 1 And stubLastCount = 1 And stubLastAsked = 3, _
          "column 3: one call of one abscissa and three columns"
    Picks "column 2 as a Double", t, CDbl(2), d
    Picks "a header", t, "density", d
    Picks "a header in other case, between blanks", t, " TEMPERATURE ", e
    Picks "column 0: #REF!", t, 0, "#REF!"
    Picks "column 4 of 3: #REF!", t, 4, "#REF!"
    Picks "column 1.5: #REF!", t, 1.5, "#REF!"
    Picks "column -1: #REF!", t, -1, "#REF!"
    Picks "an unknown header: #NAME?", t, "wind", "#NAME?"
    Picks "a number as text is a header: #NAME?", t, "2", "#NAME?"
    Picks "an empty text: #VALUE!", t, "", "#VALUE!"
    Picks "a blank: #VALUE!", t, Empty, "#VALUE!"
    Picks "TRUE: #VALUE!", t, True, "#VALUE!"
    Picks "an error passed on", t, CVErr(2042), "#N/A"
    Check IsErr(ZantrixY(0.5, 99, "density"), 2042), "an unknown table before its column: #N/A"
    Check IsErr(ZantrixY(0.5, CVErr(2036), 2), 2036), "the registering cell's error before the column"

    columnCalls = stubColumnsCalls
    Check Shown(ZantrixY(Array(1, Empty, "a", 2), t, "temperature")) = "(0 To 3) " & _
          CStr(1000 * t + 201) & " '' #VALUE! " & CStr(1000 * t + 202), "an array in column 3"
    Check stubColumnsCalls = columnCalls + 1 And stubLastCount = 2 And stubLastAsked = 3 _
          And Not stubShortArrays, "an array in column 3: one call of its two numbers"
    Check Shown(ZantrixY(Block(Array(Array(1, 2), Array(3, 4))), t, 2)) = "(1 To 2, 1 To 2) " & _
          CStr(1000 * t + 101) & " " & CStr(1000 * t + 102) & " / " & CStr(1000 * t + 103) & " " & _
          CStr(1000 * t + 104), "a block in column 2"

    columnCalls = stubColumnsCalls
    Spills "one abscissa: a row of the columns", 0.5, t, "(1 To 1, 1 To 3) " & p & " " & d & " " & e
    Check stubColumnsCalls = columnCalls + 1 And stubLastAsked = 3, "one abscissa: one call"
    Spills "a column: a row for each, blanks and text in place", _
           Block(Array(Array(0.5), Array(Empty), Array("x"), Array(0.5))), t, _
           "(1 To 4, 1 To 3) " & p & " " & d & " " & e & " / '' '' '' / #VALUE! #VALUE! #VALUE! / " & _
           p & " " & d & " " & e
    Check stubColumnsCalls = columnCalls + 2 And stubLastCount = 2, "a column: one call of its numbers"
    Spills "a row: a column for each", Block(Array(Array(0.5, Empty, 1.5))), t, _
           "(1 To 3, 1 To 3) " & p & " '' " & CStr(1000 * t + 1.5) & " / " & d & " '' " & _
           CStr(1000 * t + 101.5) & " / " & e & " '' " & CStr(1000 * t + 201.5)
    Spills "a 1-D array: a row for each, its bounds kept", Array(0.5, True), t, _
           "(0 To 1, 1 To 3) " & p & " " & d & " " & e & " / #VALUE! #VALUE! #VALUE!"
    columnCalls = stubColumnsCalls
    Spills "all blank: blanks, no call", Array(Empty), t, "(0 To 0, 1 To 3) '' '' ''"
    Check stubColumnsCalls = columnCalls, "all blank: no call"
    Spills "a block of abscissae: #VALUE!", Block(Array(Array(1, 2), Array(3, 4))), t, "#VALUE!"
    Spills "an empty array: #VALUE!", Array(), t, "#VALUE!"
    Spills "a single blank: #VALUE!", Empty, t, "#VALUE!"
    Spills "a single text: #VALUE!", "0.5", t, "#VALUE!"
    Spills "a table not registered: #N/A", 0.5, 99, "#N/A"
    Spills "the registering cell's error passed on", 0.5, CVErr(2036), "#NUM!"
    Spills "a table of one column", 0.5, 1, "(1 To 1, 1 To 1) 1000.5"
    k = stubTables
    stubTables = 0
    Spills "the library knows no such table: #N/A", Array(0.5, 1), t, "#N/A"
    stubTables = k

    ' Registered again: its columns and headers are the new ones.
    Check ZantrixNewTable("air", Array(0, 1), Array(5, 6)) = t, "air again, one column"
    Picks "one column now: a header is #NAME?", t, "pressure", "#NAME?"
    Picks "one column now: column 2 is #REF!", t, 2, "#REF!"
    Spills "one column now: one column", 0.5, t, "(1 To 1, 1 To 1) " & p
    Check ZantrixNewTableColumns("air", Array(0, 1), Block(Array(Array(1, 2), Array(3, 4)))) = t, _
          "air again, two columns and no headers"
    Picks "no headers now: #NAME?", t, "density", "#NAME?"
    Picks "two columns now: column 2", t, 2, d
    Check IsErr(ZantrixNewTableColumns("air", Array(0, 1), Block(Array(Array(1, 2), Array(3, 4))), _
          Array("a", "a")), 2029), "air again with headers given twice: #NAME?"
    Picks "a failed registration changes nothing", t, 2, d

    ' A table another workbook registered: this module knows its number,
    ' not its columns.
    other = StubRegister("other workbook's", 3)
    Check ZantrixNewTable("after it", Array(0), Array(1)) = other + 1, "a table after it"
    Picks "its column 1", other, 1, CStr(1000 * other + 0.5)
    Picks "its column 2: #N/A", other, 2, "#N/A"
    Picks "a header of it: #N/A", other, "a", "#N/A"
    Spills "all its columns: #N/A", 0.5, other, "#N/A"
End Sub

' One place of the workbook and one ZANTRIX_DLL: the files LoadZantrix
' tries, in order, when none loads.
Private Sub Tries(ByVal what As String, ByVal workbook As String, ByVal variable As String, _
                  ByVal expected As String)
    stubWorkbook = workbook
    stubVariable = variable
    stubTried = ""
    Check Not LoadZantrix() And stubTried = expected, what & ": " & stubTried
End Sub

' Where LoadZantrix looks for zantrix.dll, for a workbook in each kind of
' place (a local folder, OneDrive, SharePoint, none) with and without
' ZANTRIX_DLL (a folder, the DLL itself), and where it stops.
Private Sub TestLoading()
    Const ONEDRIVE As String = "https://d.docs.live.net/0123abcd/Books"
    Dim rest As String
    stubLoadable = False
    stubAddIns = "C:\Users\u\AppData\Roaming\Microsoft\AddIns\"
    rest = stubAddIns & "x64\zantrix.dll|zantrix.dll|"
    Tries "a workbook in a local folder", "C:\Books", "", "C:\Books\x64\zantrix.dll|" & rest
    Tries "a workbook on OneDrive, no ZANTRIX_DLL", ONEDRIVE, "", rest
    Tries "a workbook on SharePoint, ZANTRIX_DLL a folder", _
          "https://contoso.sharepoint.com/sites/lab/Shared Documents", "D:\zantrix", _
          "D:\zantrix\x64\zantrix.dll|D:\zantrix\zantrix.dll|" & rest
    Tries "a workbook on OneDrive, ZANTRIX_DLL the DLL", ONEDRIVE, "D:\zantrix\x64\zantrix.dll", _
          "D:\zantrix\x64\zantrix.dll|" & rest
    Tries "HTTP://, ZANTRIX_DLL in quotes and blanks", "HTTP://intranet/books", _
          " ""D:\My tools\Zantrix.DLL"" ", "D:\My tools\Zantrix.DLL|" & rest
    Tries "a local workbook without the DLL, then ZANTRIX_DLL (a folder ending in \)", _
          "\\server\share\Books", "D:\zantrix\", _
          "\\server\share\Books\x64\zantrix.dll|D:\zantrix\x64\zantrix.dll|D:\zantrix\zantrix.dll|" & rest
    Tries "a workbook never saved", "", "", rest
    ZantrixFolder = "E:\lib"
    Tries "ZantrixFolder instead of the workbook's folder", ONEDRIVE, "", "E:\lib\x64\zantrix.dll|" & rest
    ZantrixFolder = ""
    stubAddIns = ""
    Tries "outside Excel (no add-ins folder)", "", "", "zantrix.dll|"
    stubDlls = "|D:\zantrix\zantrix.dll|"
    stubWorkbook = ONEDRIVE
    stubVariable = "D:\zantrix"
    stubTried = ""
    Check LoadZantrix() And stubTried = "D:\zantrix\x64\zantrix.dll|D:\zantrix\zantrix.dll|", _
          "the first file that loads ends the search"
    stubDlls = ""
    stubLoadable = True
End Sub

Sub Main
    report = FreeFile
    Open "OUTPUT_FILE" For Output As #report
    On Error GoTo failed
    TestShapes
    TestRegistration
    TestEvaluation
    TestArrays
    TestTableEnd
    TestColumnsRegistration
    TestColumnsEvaluation
    TestLoading
    Print #report, IIf(failures = 0, "done", "done with failures")
    Close #report
    Exit Sub
failed:
    Print #report, "FAIL  run-time error " & Err.Number & ": " & Err.Description
    Close #report
End Sub
