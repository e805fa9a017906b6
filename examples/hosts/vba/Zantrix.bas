Attribute VB_Name = "Zantrix"
' Zantrix lookup tables in Excel: worksheet functions and a VBA interface.
' The guide is README.md beside this file; in short:
'
'   E1:  =ZantrixNewTable("ramp", A2:A100, B2:B100)   registers the points,
'                                                     shows the table number
'   C2:  =ZantrixY(F2, $E$1)                          the table at F2
'   D2:  =ZantrixY(F2:F100, $E$1)                     at every cell of F2:F100,
'                                                     in one call of the library
'
' Given a range or an array of abscissae, ZantrixY returns an array of the
' same shape: it spills in Excel 365 and 2021; in older Excel, select the
' cells and enter it as an array formula (Ctrl+Shift+Enter). A blank cell
' in the range gives a blank (an empty text, as Excel would show an empty
' value as 0), a non-number gives #VALUE! in its own place.
'
' ZantrixY takes the registering cell, not a number typed in: Excel then
' computes the registration before every evaluation that depends on it, and
' again whenever the points change. The functions return Excel error values
' where something is wrong, a different one for each cause:
'
'   #NULL!   zantrix.dll could not be loaded (see LoadZantrix below)
'   #NAME?   the table's name is empty, not text, or longer than 30 bytes
'   #VALUE!  a point or the abscissa is blank, text, TRUE/FALSE or an error
'   #REF!    the abscissae and ordinates differ in count, are empty, or are
'            not one row or one column
'   #NUM!    30 other tables are registered: no room for a new name
'   #N/A     the table number names no table registered in this session
'            (for example a number typed in, or a workbook just opened and
'            not yet recalculated: Ctrl+Alt+F9)
'
' ZantrixY passes on the error of the registering cell it is given. Excel
' also shows a result that is not a finite number as #NUM!: a table with
' equal neighbouring abscissae or a NaN among its points gives one (its
' registering cell then shows a number, not #NUM!).
'
' Storage: the library copies every table (16 bytes a point). If Windows
' cannot give it that memory, Excel ends at once, without a message and
' without saving. Tables from worksheet ranges (at most 1,048,576 points,
' 16 MB) are safe in 64-bit Office; in 32-bit Office keep the sum of all
' tables well under 100 MB and save before registering large ones.
Option Explicit

' Excel's error values, as CVErr takes them.
Private Const ERR_NULL As Long = 2000
Private Const ERR_VALUE As Long = 2015
Private Const ERR_REF As Long = 2023
Private Const ERR_NAME As Long = 2029
Private Const ERR_NUM As Long = 2036
Private Const ERR_NA As Long = 2042

' The library keeps at most 30 names of at most 30 bytes.
Private Const MAX_TABLES As Long = 30
Private Const NAME_BYTES As Long = 30

' Where LoadZantrix looks for x86\zantrix.dll and x64\zantrix.dll; when
' empty, the folder of the workbook that holds this module.
Public ZantrixFolder As String

' Tables 1 to knownTables exist: NewTable gave that number (tables take the
' numbers 1, 2, ... in order and keep them). Kept per Excel session; a reset
' of the VBA project (editing the code, End) clears it until the registering
' cells are calculated again (Ctrl+Alt+F9).
Private knownTables As Long
Private loaded As Boolean

'<platform>
' The exports take every argument by reference except the name's length:
' ByRef Double for abscissae, ordinates and results (the first element of
' an array), ByRef Long for counts and table numbers, ByVal String for the
' name (VBA passes a pointer to an ANSI copy) and ByVal Long for its length
' in bytes.
' Declare always calls stdcall, the convention of the 32-bit DLL; 64-bit
' Office calls the 64-bit DLL, which has only one convention.
#If VBA7 Then
Private Declare PtrSafe Function NewTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare PtrSafe Function yTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long) As Double
Private Declare PtrSafe Function yTableArray Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long, ByRef count As Long, _
    ByRef y As Double) As Long
Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal path As LongPtr) As LongPtr
#Else
Private Declare Function NewTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare Function yTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long) As Double
Private Declare Function yTableArray Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long, ByRef count As Long, _
    ByRef y As Double) As Long
Private Declare Function LoadLibraryW Lib "kernel32" (ByVal path As Long) As Long
#End If

' Loads the zantrix.dll of Office's bitness, x64\zantrix.dll in 64-bit
' Office and x86\zantrix.dll in 32-bit Office, from ZantrixFolder or the
' workbook's folder; failing that, the zantrix.dll Windows finds (beside
' Excel, on PATH). Once a zantrix.dll is loaded, every Declare above calls
' it: Windows binds "zantrix.dll" to the module of that name already in the
' process. (So two workbooks share one library and its 30 tables.)
Private Function LoadZantrix() As Boolean
    Dim folder As String, file As String
    folder = ZantrixFolder
    If folder = "" Then folder = WorkbookFolder()
#If Win64 Then
    file = folder & "\x64\zantrix.dll"
#Else
    file = folder & "\x86\zantrix.dll"
#End If
    If folder <> "" Then
        If LoadLibraryW(StrPtr(file)) <> 0 Then
            LoadZantrix = True
            Exit Function
        End If
    End If
    LoadZantrix = LoadLibraryW(StrPtr("zantrix.dll")) <> 0
End Function

' Table `number` at x(0 To count-1) into y(0 To count-1), in one call:
' the library reads and writes the count elements that follow the first
' ones, passed by reference. Both arrays must hold count elements at least.
' Returns the library's result: count, or 0 if the number names no table.
Private Function TableAtArray(x() As Double, ByVal number As Long, ByVal count As Long, _
                              y() As Double) As Long
    TableAtArray = yTableArray(x(0), number, count, y(0))
End Function

' The bytes of the ANSI copy of s that a ByVal String argument passes.
Private Function AnsiLength(ByVal s As String) As Long
    AnsiLength = LenB(StrConv(s, vbFromUnicode))
End Function

' The folder of the workbook that holds this module ("" outside Excel:
' other Office programs set ZantrixFolder instead).
Private Function WorkbookFolder() As String
    Dim app As Object
    On Error Resume Next
    Set app = Application
    WorkbookFolder = app.ThisWorkbook.Path
End Function
'</platform>

' Registers the points of two ranges or arrays (xs the abscissae, rising;
' ys the ordinates) under a name and returns the table number, 1 to 30, or
' one of the error values above. Registering a name again replaces its
' points and keeps its number. As a worksheet function it takes the ranges
' themselves, so that Excel calls it again when they change.
Public Function ZantrixNewTable(ByVal tableName As Variant, ByVal xs As Variant, _
                                ByVal ys As Variant) As Variant
    Dim x() As Double, y() As Double
    Dim n As Long, ny As Long, number As Long, bytes As Long, label As String
    If IsObject(tableName) Then tableName = ValueOf(tableName)
    If VarType(tableName) <> vbString Then
        ZantrixNewTable = CVErr(ERR_NAME)
        Exit Function
    End If
    ' The library drops leading blanks and ignores trailing ones; a longer
    ' name would silently share a table with every name of the same first
    ' 30 bytes.
    label = Trim$(tableName)
    bytes = AnsiLength(label)
    If bytes = 0 Or bytes > NAME_BYTES Then
        ZantrixNewTable = CVErr(ERR_NAME)
        Exit Function
    End If
    n = ToDoubles(xs, x)
    ny = ToDoubles(ys, y)
    If n = -1 Or ny = -1 Then
        ZantrixNewTable = CVErr(ERR_VALUE)
        Exit Function
    End If
    If n <> ny Or n < 1 Then
        ZantrixNewTable = CVErr(ERR_REF)
        Exit Function
    End If
    If Not LibraryReady() Then
        ZantrixNewTable = CVErr(ERR_NULL)
        Exit Function
    End If
    number = NewTable(x(0), y(0), n, label, bytes)
    If number = 0 Then
        ZantrixNewTable = CVErr(ERR_NUM)
        Exit Function
    End If
    If number > knownTables Then knownTables = number
    ZantrixNewTable = number
End Function

' The value of a table at x. `table` is the cell that registers it (or the
' number that cell shows); x a number or a cell holding one, or a range or
' array of them (see ValuesAt).
Public Function ZantrixY(ByVal x As Variant, ByVal table As Variant) As Variant
    Dim at As Double, number As Long
    If IsObject(table) Then table = ValueOf(table)
    If IsObject(x) Then x = ValueOf(x)
    If VarType(table) = vbError Then
        ZantrixY = table
        Exit Function
    End If
    If Not IsNumber(table) Then
        ZantrixY = CVErr(ERR_NA)
        Exit Function
    End If
    If table <> Int(table) Or table < 1 Or table > knownTables Then
        ZantrixY = CVErr(ERR_NA)
        Exit Function
    End If
    If IsArray(x) Then
        ZantrixY = ValuesAt(x, CLng(table))
        Exit Function
    End If
    If Not IsNumber(x) Then
        ZantrixY = CVErr(ERR_VALUE)
        Exit Function
    End If
    at = CDbl(x)
    number = CLng(table)
    ZantrixY = yTable(at, number)
End Function

' Table `number` at every element of a 1-D or 2-D array (a range's values
' are a 2-D array), in one call of the library. Returns an array of the
' same shape and bounds: the table's value for each number, "" for each
' blank (Empty: a spilled Empty would show as 0) and #VALUE! for text,
' TRUE/FALSE or an error value. An empty array, or one of more dimensions,
' gives #VALUE! alone; a table the library does not know, #N/A alone.
Private Function ValuesAt(values As Variant, ByVal number As Long) As Variant
    Dim result As Variant, item As Variant, x() As Double, y() As Double
    Dim rows As Long, columns As Long, first As Long, firstColumn As Long
    Dim flat As Boolean, n As Long, k As Long, i As Long, j As Long
    ' A 1-D array is walked as a single column.
    Select Case Rank(values)
    Case 1
        flat = True
        first = LBound(values)
        rows = UBound(values) - first + 1
        columns = 1
    Case 2
        first = LBound(values, 1)
        firstColumn = LBound(values, 2)
        rows = UBound(values, 1) - first + 1
        columns = UBound(values, 2) - firstColumn + 1
    End Select
    If rows < 1 Or columns < 1 Then
        ValuesAt = CVErr(ERR_VALUE)
        Exit Function
    End If
    result = ArrayLike(values)
    ReDim x(0 To rows * columns - 1)
    ReDim y(0 To rows * columns - 1)
    ' The numbers go into x in order and stay in result, to be replaced by
    ' their values; the rest get their answers now.
    For j = 0 To columns - 1
        For i = 0 To rows - 1
            If flat Then
                item = values(first + i)
            Else
                item = values(first + i, firstColumn + j)
            End If
            If IsNumber(item) Then
                x(n) = CDbl(item)
                n = n + 1
            ElseIf IsEmpty(item) Then
                item = ""
            Else
                item = CVErr(ERR_VALUE)
            End If
            If flat Then
                result(first + i) = item
            Else
                result(first + i, firstColumn + j) = item
            End If
        Next i
    Next j
    If n > 0 Then
        If TableAtArray(x, number, n, y) <> n Then
            ValuesAt = CVErr(ERR_NA)
            Exit Function
        End If
    End If
    For j = 0 To columns - 1
        For i = 0 To rows - 1
            If flat Then
                If IsNumber(result(first + i)) Then
                    result(first + i) = y(k)
                    k = k + 1
                End If
            ElseIf IsNumber(result(first + i, firstColumn + j)) Then
                result(first + i, firstColumn + j) = y(k)
                k = k + 1
            End If
        Next i
    Next j
    ValuesAt = result
End Function

' An array of Variants with the bounds of a 1-D or 2-D array, neither
' empty. (Made apart from ValuesAt, which indexes it both ways: LibreOffice
' Basic, which runs this module's tests, refuses to compile indexing a
' local array with another number of dimensions than its ReDim gave, even
' where that code cannot run.)
Private Function ArrayLike(values As Variant) As Variant
    Dim shaped As Variant
    If Rank(values) = 1 Then
        ReDim shaped(LBound(values) To UBound(values))
    Else
        ReDim shaped(LBound(values, 1) To UBound(values, 1), LBound(values, 2) To UBound(values, 2))
    End If
    ArrayLike = shaped
End Function

' The value of a range: one value for one cell, a 2-D array for several.
Private Function ValueOf(ByVal cells As Object) As Variant
    ValueOf = cells.Value
End Function

' True once zantrix.dll is loaded; loads it on the first call.
Private Function LibraryReady() As Boolean
    If Not loaded Then loaded = LoadZantrix()
    LibraryReady = loaded
End Function

' A number a table can hold: not blank (Empty), text, TRUE/FALSE or an
' error. Dates count, as Excel's serial numbers.
Private Function IsNumber(ByVal value As Variant) As Boolean
    Select Case VarType(value)
    Case vbDouble, vbSingle, vbLong, vbInteger, vbByte, vbCurrency, vbDecimal, vbDate, 20
        IsNumber = True ' 20: vbLongLong, 64-bit Office only
    Case Else
        IsNumber = False
    End Select
End Function

' Copies the values of a range or array that forms one row or one column
' (a 1-D array, a 2-D array of one row or one column, a single value) into
' v(0 To n-1) and returns n. Returns -1 if one of them is not a number
' (blank, text, TRUE/FALSE, an error): never a silent 0. Returns -2 for a
' block of several rows and columns, or an array of more dimensions.
Private Function ToDoubles(values As Variant, v() As Double) As Long
    Dim n As Long, k As Long, item As Variant
    If IsObject(values) Then values = ValueOf(values)
    If Not IsArray(values) Then
        If Not IsNumber(values) Then
            ToDoubles = -1
            Exit Function
        End If
        ReDim v(0 To 0)
        v(0) = CDbl(values)
        ToDoubles = 1
        Exit Function
    End If
    Select Case Rank(values)
    Case 1
        n = UBound(values) - LBound(values) + 1
    Case 2
        n = (UBound(values, 1) - LBound(values, 1) + 1) * (UBound(values, 2) - LBound(values, 2) + 1)
        If UBound(values, 1) <> LBound(values, 1) And UBound(values, 2) <> LBound(values, 2) Then
            ToDoubles = -2
            Exit Function
        End If
    Case Else
        ToDoubles = -2
        Exit Function
    End Select
    If n < 1 Then
        ToDoubles = 0
        Exit Function
    End If
    ReDim v(0 To n - 1)
    For Each item In values
        If Not IsNumber(item) Then
            ToDoubles = -1
            Exit Function
        End If
        v(k) = CDbl(item)
        k = k + 1
    Next item
    ToDoubles = n
End Function

' The number of dimensions of an array (0 for none): UBound fails beyond
' the last one.
Private Function Rank(values As Variant) As Long
    Dim d As Long, probe As Long
    On Error GoTo done
    Do
        probe = UBound(values, d + 1)
        d = d + 1
    Loop
done:
    Rank = d
End Function

' Prints, in the Immediate window (Ctrl+G), what every example host prints:
'   ramp is table 1, then 5, 30, -10 at 0.5, 3, -1, and Error 2042 (#N/A)
'   for table 99; then 5, 30, -10 again from one call on the array.
Public Sub ZantrixDemo()
    Dim ramp As Variant, values As Variant
    ramp = ZantrixNewTable("ramp", Array(0, 1, 2), Array(0, 10, 20))
    ' CStr shows an error value as "Error 2042".
    Debug.Print "ramp is table " & CStr(ramp)
    Debug.Print "ZantrixY(0.5) = " & CStr(ZantrixY(0.5, ramp))
    Debug.Print "ZantrixY(3)   = " & CStr(ZantrixY(3, ramp))
    Debug.Print "ZantrixY(-1)  = " & CStr(ZantrixY(-1, ramp))
    Debug.Print "table 99      = " & CStr(ZantrixY(0.5, 99))
    values = ZantrixY(Array(0.5, 3, -1), ramp)
    If IsArray(values) Then
        Debug.Print "ZantrixY(Array(0.5, 3, -1)) = " & CStr(values(0)) & ", " & _
                    CStr(values(1)) & ", " & CStr(values(2))
    Else
        Debug.Print "ZantrixY(Array(0.5, 3, -1)) = " & CStr(values)
    End If
End Sub
