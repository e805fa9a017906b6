' Stand-ins for the module's platform part (the Declare'd exports and the
' loading of zantrix.dll), which only Office on Windows can run. They record
' what the module passes and answer as the library would, so that the
' module's own logic runs unchanged around them.
Public stubLoadable As Boolean
Public stubLoads As Long
Public stubDlls As String
Public stubTried As String
Public stubWorkbook As String
Public stubAddIns As String
Public stubVariable As String
Public stubReadCells As Long
Public stubRangeValues(1 To 100) As Variant
Public stubRanges As Long
Public stubFull As Boolean
Public stubTables As Long
Public stubLastN As Long
Public stubLastName As String
Public stubLastNameLen As Long
Public stubLastX As Double
Public stubLastY As Double
Public stubArrayCalls As Long
Public stubLastCount As Long
Public stubShortArrays As Boolean
Public stubNames(1 To 30) As String
Public stubColumns(1 To 30) As Long
Public stubLastColumns As Long
Public stubLastXs As String
Public stubLastYs As String
Public stubColumnsCalls As Long
Public stubLastAsked As Long

' The library's registry: a name registered again keeps its number and
' takes the new number of columns; a new one takes the next number, or 0
' when stubFull is set.
Private Function StubRegister(ByVal label As String, ByVal columns As Long) As Long
    Dim k As Long
    For k = 1 To stubTables
        If stubNames(k) = label Then Exit For
    Next k
    If k > stubTables Then
        If stubFull Then Exit Function
        stubTables = k
        stubNames(k) = label
    End If
    stubColumns(k) = columns
    StubRegister = k
End Function

Private Function NewTable(x As Double, y As Double, n As Long, ByVal label As String, _
                          ByVal labelBytes As Long) As Long
    stubLastN = n
    stubLastName = label
    stubLastNameLen = labelBytes
    stubLastX = x
    stubLastY = y
    stubLastColumns = 1
    NewTable = StubRegister(label, 1)
End Function

' The first count elements of an array from 0, between blanks.
Private Function StubListed(v() As Double, ByVal count As Long) As String
    Dim k As Long
    For k = 0 To count - 1
        If k > 0 Then StubListed = StubListed & " "
        StubListed = StubListed & CStr(v(k))
    Next k
End Function

' NewTableColumns: notes every point it is given (stubLastXs, and the
' ordinates column after column in stubLastYs), and arrays shorter than n
' and n * columns, which the library would read past.
Private Function TableOfColumns(x() As Double, y() As Double, ByVal n As Long, _
                                ByVal columns As Long, ByVal label As String, _
                                ByVal bytes As Long) As Long
    stubLastN = n
    stubLastColumns = columns
    stubLastName = label
    stubLastNameLen = bytes
    If LBound(x) <> 0 Or LBound(y) <> 0 Or UBound(x) < n - 1 Or UBound(y) < n * columns - 1 Then
        stubShortArrays = True
        Exit Function
    End If
    stubLastXs = StubListed(x, n)
    stubLastYs = StubListed(y, n * columns)
    TableOfColumns = StubRegister(label, columns)
End Function

' Table k at x: 1000 * k + x, so that both arguments show in the result.
Private Function yTable(x As Double, number As Long) As Double
    yTable = 1000 * number + x
End Function

' yTableColumns, as the library answers it: column j of table k at x is
' 1000 * k + 100 * (j - 1) + x (column 1 as yTable's). Of `columns` columns
' asked, those beyond the table's are left as they were; a number it does
' not know gives zeros and 0. Notes arrays shorter than count and count *
' columns, which the library would read or write past.
Private Function TableAtColumns(x() As Double, ByVal number As Long, ByVal count As Long, _
                                ByVal columns As Long, y() As Double) As Long
    Dim k As Long, j As Long, known As Boolean
    stubColumnsCalls = stubColumnsCalls + 1
    stubLastCount = count
    stubLastAsked = columns
    If count <= 0 Or columns <= 0 Then Exit Function
    If LBound(x) <> 0 Or LBound(y) <> 0 Or UBound(x) < count - 1 Or _
       UBound(y) < count * columns - 1 Then
        stubShortArrays = True
        Exit Function
    End If
    known = (number >= 1 And number <= stubTables)
    For j = 0 To columns - 1
        For k = 0 To count - 1
            If Not known Then
                y(j * count + k) = 0
            ElseIf j < stubColumns(number) Then
                y(j * count + k) = 1000 * number + 100 * j + x(k)
            End If
        Next k
    Next j
    If known Then TableAtColumns = count
End Function

' The array call, as the library answers it: table k at each of the count
' abscissae, or zeros and 0 for a number it does not know. Notes arrays
' shorter than count, which the library would read or write past.
Private Function TableAtArray(x() As Double, ByVal number As Long, ByVal count As Long, _
                              y() As Double) As Long
    Dim k As Long
    stubArrayCalls = stubArrayCalls + 1
    stubLastCount = count
    If LBound(x) <> 0 Or LBound(y) <> 0 Or UBound(x) < count - 1 Or UBound(y) < count - 1 Then
        stubShortArrays = True
        Exit Function
    End If
    For k = 0 To count - 1
        If number >= 1 And number <= stubTables Then
            y(k) = 1000 * number + x(k)
        Else
            y(k) = 0
        End If
    Next k
    If number >= 1 And number <= stubTables And count > 0 Then TableAtArray = count
End Function

' Loading: every file tried is noted in stubTried (each followed by "|");
' one loads if stubLoadable is set or it is among stubDlls ("|a|b|").
Private Function LoadDll(ByVal file As String) As Boolean
    stubLoads = stubLoads + 1
    stubTried = stubTried & file & "|"
    LoadDll = stubLoadable Or InStr(stubDlls, "|" & file & "|") > 0
End Function

Private Function BitnessFolder() As String
    BitnessFolder = "x64"
End Function

Private Function WorkbookFolder() As String
    WorkbookFolder = stubWorkbook
End Function

Private Function AddInFolder() As String
    AddInFolder = stubAddIns
End Function

Private Function DllVariable() As String
    DllVariable = stubVariable
End Function

' Worksheet ranges, as the tests make them (see SheetRange there): a
' Collection of the range's first row and column, its size, the last used
' row and column of its worksheet, and the index in stubRangeValues of the
' values of its cells (LibreOffice's Collection keeps no arrays). Every
' read is noted: its cells add to stubReadCells.
Private Sub RangeShape(ByVal cells As Object, row As Long, column As Long, rows As Long, _
                       columns As Long)
    row = cells.Item("row")
    column = cells.Item("column")
    rows = cells.Item("rows")
    columns = cells.Item("columns")
End Sub

Private Sub SheetEnd(ByVal cells As Object, lastRow As Long, lastColumn As Long)
    lastRow = cells.Item("lastRow")
    lastColumn = cells.Item("lastColumn")
End Sub

' The first rows x columns cells, as Excel's Resize(rows, columns).Value:
' blank beyond the values the range was made with. Of a read far beyond
' them (a whole column), only the first 1,000 blank rows come back, as the
' module takes cells left out to be blank; the read is noted whole.
Private Function TopValues(ByVal cells As Object, ByVal rows As Long, _
                           ByVal columns As Long) As Variant
    Dim known As Variant, part As Variant, i As Long, j As Long, back As Long
    stubReadCells = stubReadCells + rows * columns
    known = stubRangeValues(cells.Item("values"))
    back = 1000
    If IsArray(known) Then back = back + UBound(known, 1)
    If back > rows Then back = rows
    ReDim part(1 To back, 1 To columns)
    For i = 1 To back
        For j = 1 To columns
            If IsArray(known) Then
                If i <= UBound(known, 1) And j <= UBound(known, 2) Then part(i, j) = known(i, j)
            End If
        Next j
    Next i
    If back = 1 And columns = 1 Then
        TopValues = part(1, 1)
    Else
        TopValues = part
    End If
End Function

' LibreOffice's StrConv does not make VBA's ANSI byte string; the tests use
' ASCII names, one byte a character.
Private Function AnsiLength(ByVal s As String) As Long
    AnsiLength = Len(s)
End Function
