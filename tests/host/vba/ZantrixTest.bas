' The Excel module's own logic, run by LibreOffice Basic in its VBA mode
' with the platform part replaced by stubs.bas: what reaches NewTable,
' yTable and yTableArray, and which error value each fault gives. Appended to the module,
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
    TestLoading
    Print #report, IIf(failures = 0, "done", "done with failures")
    Close #report
    Exit Sub
failed:
    Print #report, "FAIL  run-time error " & Err.Number & ": " & Err.Description
    Close #report
End Sub
