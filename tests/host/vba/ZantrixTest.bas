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

' ToDoubles: every shape a range or array comes in, and every kind of
' value that is not a number.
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
    Check ToDoubles(row, v) = 3 And Listed(v, 3) = "1.5 3 4.5 ", "a row (1xN, Range(""A1:C1"").Value)"
    Check ToDoubles(column, v) = 3 And Listed(v, 3) = "-1 -2 -3 ", "a column (Nx1)"
    Check ToDoubles(Array(0, 1, 2), v) = 3 And Listed(v, 3) = "0 1 2 ", "a 1-D Variant array"
    Check ToDoubles(zeroBased, v) = 3 And Listed(v, 3) = "1 2 3 ", "a 1-D Double array"
    Check ToDoubles(7, v) = 1 And v(0) = 7, "a single value (a one-cell range)"
    Check ToDoubles(Array(CDate(2), CLng(3), CInt(4), CCur(5), CSng(6)), v) = 5, _
          "dates, Long, Integer, Currency and Single are numbers"
    Check ToDoubles(Array(), v) = 0, "an empty array has no points"
    Check ToDoubles(block, v) = -2, "a block of several rows and columns is refused"
    Check ToDoubles(cube, v) = -2, "an array of three dimensions is refused"
    Check ToDoubles(Array(1, Empty, 3), v) = -1, "a blank cell is not 0"
    Check ToDoubles(Array(1, "2", 3), v) = -1, "text, even of digits, is not a number"
    Check ToDoubles(Array(1, True), v) = -1, "TRUE is not a number"
    Check ToDoubles(Array(1, CVErr(2042)), v) = -1, "an error cell is not a number"
    Check ToDoubles(Empty, v) = -1, "a single blank cell is not a number"
    column(2, 1) = Empty
    Check ToDoubles(column, v) = -1, "a blank cell inside a column"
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

Sub Main
    report = FreeFile
    Open "OUTPUT_FILE" For Output As #report
    On Error GoTo failed
    TestShapes
    TestRegistration
    TestEvaluation
    TestArrays
    Print #report, IIf(failures = 0, "done", "done with failures")
    Close #report
    Exit Sub
failed:
    Print #report, "FAIL  run-time error " & Err.Number & ": " & Err.Description
    Close #report
End Sub
