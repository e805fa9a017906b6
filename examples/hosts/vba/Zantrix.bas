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
' A table's ranges may be longer than the table: it ends at its first blank
' row, the ranges blank from there down, so A2:A100 may hold 20 points and
' whole columns (A:A, B:B) work. A blank or text cell above a filled row is
' #VALUE!, never the table's end: a hole in a table is a fault to see.
'
' Given a range or an array of abscissae, ZantrixY returns an array of the
' same shape: it spills in Excel 365 and 2021; in older Excel, select the
' cells and enter it as an array formula (Ctrl+Shift+Enter). A blank cell
' in the range gives a blank (an empty text, as Excel would show an empty
' value as 0), a non-number gives #VALUE! in its own place.
'
' A table of several ordinate columns registers from a block of them, one
' column of the block a column of the table, with a header for each if
' wanted; ZantrixY then takes a third argument, the column's number or
' header, and ZantrixYColumns gives all the columns at once:
'
'   H1:  =ZantrixNewTableColumns("air", A2:A100, B2:E100, B1:E1)
'   I2:  =ZantrixY(F2, $H$1, "pressure")   the column headed "pressure"
'   J2:  =ZantrixY(F2, $H$1, 3)            the third column, D's
'   K2:  =ZantrixYColumns(F2, $H$1)        all four at F2, in K2:N2
'        =ZantrixYColumns(F2:F100, $H$1)   or all four at each of F2:F100,
'                                          in K2:N100
'
' The block has the rows of the abscissae (for abscissae in a row, B1:K1,
' their columns: B2:K5, a row of the block a column of the table). The
' table ends at its first row blank in every range, as above; a blank or
' text cell above it in any column is #VALUE!. Headers are texts, one a
' column, compared without case or surrounding blanks; a number as
' ZantrixY's column is always a column number. Without a column ZantrixY
' gives column 1, as the library does. ZantrixYColumns gives a row of the
' table's columns for each abscissa of a column (or a single one), a
' column of them for each abscissa of a row; a blank abscissa gives a row
' of blanks, a non-number a row of #VALUE!.
'
' ZantrixY takes the registering cell, not a number typed in: Excel then
' computes the registration before every evaluation that depends on it, and
' again whenever the points change. The functions return Excel error values
' where something is wrong, a different one for each cause:
'
'   #NULL!   zantrix.dll could not be loaded (see LoadZantrix below)
'   #NAME?   the table's name is empty, not text, or longer than 30 bytes;
'            a header is blank, not text, or given twice; the column given
'            to ZantrixY is a text that heads none of the table's columns
'   #VALUE!  a point or the abscissa is blank, text, TRUE/FALSE or an error
'            (a point: above the table's last filled row); the column given
'            to ZantrixY is blank or TRUE/FALSE; the abscissae given to
'            ZantrixYColumns are a block of several rows and columns
'   #REF!    the ranges of abscissae and ordinates differ in size (a block
'            of ordinates: in rows from abscissae in a column, in columns
'            from abscissae in a row), are blank, or are not one row or one
'            column (for a table of columns, the abscissae); the headers are
'            not one cell a column in one row or column; the column number
'            given to ZantrixY is not one of the table's
'   #NUM!    30 other tables are registered: no room for a new name; or
'            more than 268,435,455 points, or points times columns, more
'            than the library can hold (checked before the ordinates are
'            read; worksheet ranges of one column never come near it)
'   #N/A     the table number names no table registered in this session
'            (for example a number typed in, or a workbook just opened and
'            not yet recalculated: Ctrl+Alt+F9); for ZantrixYColumns or a
'            column other than 1, no table this module registered (one of
'            another workbook, whose columns it does not know)
'
' ZantrixY passes on the error of the registering cell it is given. Excel
' also shows a result that is not a finite number as #NUM!: a table with
' equal neighbouring abscissae or a NaN among its points gives one (its
' registering cell then shows a number, not #NUM!).
'
' Storage: the library copies every table (16 bytes a point, 8 more for
' each further column). If Windows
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

' The library keeps at most 30 names of at most 30 bytes, and a table of
' at most MAX_POINTS points, or points times columns (its arrays must each
' fit one block of 2 GB; a larger one would end Excel).
Private Const MAX_TABLES As Long = 30
Private Const NAME_BYTES As Long = 30
Private Const MAX_POINTS As Long = 268435455

' Where LoadZantrix looks first for x86\zantrix.dll and x64\zantrix.dll;
' when empty, the folder of the workbook that holds this module.
Public ZantrixFolder As String

' Tables 1 to knownTables exist: NewTable gave that number (tables take the
' numbers 1, 2, ... in order and keep them). Kept per Excel session; a reset
' of the VBA project (editing the code, End) clears it until the registering
' cells are calculated again (Ctrl+Alt+F9).
Private knownTables As Long
Private loaded As Boolean

' Of each table this module registered, its ordinate columns and their
' headers (an array of texts from 0, or Empty for none); 0 columns for a
' number it did not give, a table another workbook registered.
Private tableColumns(1 To MAX_TABLES) As Long
Private tableHeaders(1 To MAX_TABLES) As Variant

'<platform>
' The exports take every argument by reference except the name's length:
' ByRef Double for abscissae, ordinates and results (the first element of
' an array), ByRef Long for counts, columns and table numbers, ByVal String
' for the name (VBA passes a pointer to an ANSI copy) and ByVal Long for
' its length in bytes.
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
Private Declare PtrSafe Function NewTableColumns Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, ByRef columns As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare PtrSafe Function yTableColumns Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long, ByRef count As Long, _
    ByRef columns As Long, ByRef y As Double) As Long
Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal path As LongPtr) As LongPtr
Private Declare PtrSafe Function GetEnvironmentVariableW Lib "kernel32" ( _
    ByVal name As LongPtr, ByVal buffer As LongPtr, ByVal size As Long) As Long
#Else
Private Declare Function NewTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare Function yTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long) As Double
Private Declare Function yTableArray Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long, ByRef count As Long, _
    ByRef y As Double) As Long
Private Declare Function NewTableColumns Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, ByRef columns As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare Function yTableColumns Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long, ByRef count As Long, _
    ByRef columns As Long, ByRef y As Double) As Long
Private Declare Function LoadLibraryW Lib "kernel32" (ByVal path As Long) As Long
Private Declare Function GetEnvironmentVariableW Lib "kernel32" ( _
    ByVal name As Long, ByVal buffer As Long, ByVal size As Long) As Long
#End If

' Loads a DLL by its full path (or, for a bare name, wherever Windows finds
' it: beside Excel, on PATH). Once a zantrix.dll is loaded, every Declare
' above calls it: Windows binds "zantrix.dll" to the module of that name
' already in the process. (So two workbooks share one library and its 30
' tables.) A DLL of the other bitness does not load.
Private Function LoadDll(ByVal file As String) As Boolean
    LoadDll = LoadLibraryW(StrPtr(file)) <> 0
End Function

' The folder of Office's bitness in the Windows ZIP: x64 for the 64-bit
' DLL, x86 for the 32-bit one.
Private Function BitnessFolder() As String
#If Win64 Then
    BitnessFolder = "x64"
#Else
    BitnessFolder = "x86"
#End If
End Function

' Table `number` at x(0 To count-1) into y(0 To count-1), in one call:
' the library reads and writes the count elements that follow the first
' ones, passed by reference. Both arrays must hold count elements at least.
' Returns the library's result: count, or 0 if the number names no table.
Private Function TableAtArray(x() As Double, ByVal number As Long, ByVal count As Long, _
                              y() As Double) As Long
    TableAtArray = yTableArray(x(0), number, count, y(0))
End Function

' Registers n points of `columns` ordinate columns under a name (label,
' of `bytes` bytes): x(0 To n-1) the abscissae, y(0 To n*columns-1) the
' ordinates column after column, y(j*n + i) column j+1 at x(i). Returns the
' library's result: the table number, or 0 for a full registry.
Private Function TableOfColumns(x() As Double, y() As Double, ByVal n As Long, _
                                ByVal columns As Long, ByVal label As String, _
                                ByVal bytes As Long) As Long
    TableOfColumns = NewTableColumns(x(0), y(0), n, columns, label, bytes)
End Function

' The first `columns` columns of table `number` at x(0 To count-1) into
' y(0 To count*columns-1), column after column: y(j*count + k) is column
' j+1 at x(k), in one call. Columns beyond the table's are left as they
' were. Returns the library's result: count, or 0 if the number names no
' table.
Private Function TableAtColumns(x() As Double, ByVal number As Long, ByVal count As Long, _
                                ByVal columns As Long, y() As Double) As Long
    TableAtColumns = yTableColumns(x(0), number, count, columns, y(0))
End Function

' The bytes of the ANSI copy of s that a ByVal String argument passes.
Private Function AnsiLength(ByVal s As String) As Long
    AnsiLength = LenB(StrConv(s, vbFromUnicode))
End Function

' The folder of the workbook that holds this module: a URL for a workbook
' opened from OneDrive or SharePoint, "" for one never saved, and "" outside
' Excel (other Office programs set ZantrixFolder instead).
Private Function WorkbookFolder() As String
    Dim app As Object
    On Error Resume Next
    Set app = Application
    WorkbookFolder = app.ThisWorkbook.Path
End Function

' Excel's folder of add-ins for this user (%APPDATA%\Microsoft\AddIns\),
' "" outside Excel.
Private Function AddInFolder() As String
    Dim app As Object
    On Error Resume Next
    Set app = Application
    AddInFolder = app.UserLibraryPath
End Function

' The environment variable ZANTRIX_DLL as Excel started with it, "" when
' unset. Read through the wide API: VBA's Environ would turn characters
' beyond the ANSI code page of a path into question marks.
Private Function DllVariable() As String
    Dim size As Long, value As String
    size = GetEnvironmentVariableW(StrPtr("ZANTRIX_DLL"), 0, 0)
    If size <= 1 Then Exit Function ' unset, or empty (the size counts the final zero)
    value = String$(size, vbNullChar)
    size = GetEnvironmentVariableW(StrPtr("ZANTRIX_DLL"), StrPtr(value), size)
    DllVariable = Left$(value, size)
End Function

' A range's first row and column, and its size in rows and columns.
Private Sub RangeShape(ByVal cells As Object, row As Long, column As Long, rows As Long, _
                       columns As Long)
    row = cells.Row
    column = cells.Column
    rows = cells.Rows.Count
    columns = cells.Columns.Count
End Sub

' The last row and column of the used range of a range's worksheet: every
' cell that holds anything lies above and left of them.
Private Sub SheetEnd(ByVal cells As Object, lastRow As Long, lastColumn As Long)
    Dim used As Object
    Set used = cells.Worksheet.UsedRange
    lastRow = used.Row + used.Rows.Count - 1
    lastColumn = used.Column + used.Columns.Count - 1
End Sub

' The values of the first rows x columns cells of a range: a 2-D array, or
' one value for one cell.
Private Function TopValues(ByVal cells As Object, ByVal rows As Long, _
                           ByVal columns As Long) As Variant
    TopValues = cells.Resize(rows, columns).Value
End Function
'</platform>

' Loads the zantrix.dll of Office's bitness (x64\zantrix.dll in 64-bit
' Office, x86\zantrix.dll in 32-bit Office) from the first place that has
' one, in this order:
'   1. ZantrixFolder, or when it is empty the workbook's folder, unless that
'      is a URL (a workbook on OneDrive or SharePoint) or the workbook was
'      never saved;
'   2. the environment variable ZANTRIX_DLL: the full path of a zantrix.dll
'      (a name ending in .dll), or a folder, which may hold x86\ and x64\
'      as the Windows ZIP lays them out or zantrix.dll itself;
'   3. Excel's folder of add-ins;
'   4. the zantrix.dll Windows finds (beside Excel, on PATH).
Private Function LoadZantrix() As Boolean
    Dim folder As String, setting As String
    folder = ZantrixFolder
    If folder = "" Then folder = WorkbookFolder()
    LoadZantrix = True
    If Not IsUrl(folder) Then
        If LoadFromFolder(folder, False) Then Exit Function
    End If
    setting = Unquoted(DllVariable())
    If LCase$(Right$(setting, 4)) = ".dll" Then
        If LoadDll(setting) Then Exit Function
    ElseIf LoadFromFolder(setting, True) Then
        Exit Function
    End If
    If LoadFromFolder(AddInFolder(), False) Then Exit Function
    LoadZantrix = LoadDll("zantrix.dll")
End Function

' Loads folder\x64\zantrix.dll (or x86), and failing that, if alsoFlat,
' folder\zantrix.dll. Nothing for an empty folder.
Private Function LoadFromFolder(ByVal folder As String, ByVal alsoFlat As Boolean) As Boolean
    If folder = "" Then Exit Function
    If Right$(folder, 1) <> "\" Then folder = folder & "\"
    LoadFromFolder = LoadDll(folder & BitnessFolder() & "\zantrix.dll")
    If alsoFlat And Not LoadFromFolder Then LoadFromFolder = LoadDll(folder & "zantrix.dll")
End Function

' A workbook's Path that is a web address, as Excel gives it for a workbook
' on OneDrive or SharePoint (even one synchronised to a local folder):
' Windows loads no DLL from there.
Private Function IsUrl(ByVal path As String) As Boolean
    Dim head As String
    head = LCase$(Left$(path, 8))
    IsUrl = (head = "https://") Or (Left$(head, 7) = "http://")
End Function

' A path without its surrounding blanks and double quotes (Explorer's "Copy
' as path" adds quotes; a variable set from a command line may keep them).
Private Function Unquoted(ByVal path As String) As String
    path = Trim$(path)
    If Len(path) >= 2 And Left$(path, 1) = """" And Right$(path, 1) = """" Then
        path = Trim$(Mid$(path, 2, Len(path) - 2))
    End If
    Unquoted = path
End Function

' Registers the points of two ranges or arrays (xs the abscissae, rising;
' ys the ordinates) under a name and returns the table number, 1 to 30, or
' one of the error values above. Registering a name again replaces its
' points (and columns and headers) and keeps its number. As a worksheet
' function it takes the ranges themselves, so that Excel calls it again
' when they change.
' The two ranges have the same size; the table is their rows down to the
' last one in which either holds anything (see TableLength), and every
' cell of these rows must hold a number.
Public Function ZantrixNewTable(ByVal tableName As Variant, ByVal xs As Variant, _
                                ByVal ys As Variant) As Variant
    Dim x() As Double, y() As Double, xv As Variant, yv As Variant
    Dim n As Long, nx As Long, ny As Long, number As Long, bytes As Long, label As String
    If Not TableLabel(tableName, label, bytes) Then
        ZantrixNewTable = CVErr(ERR_NAME)
        Exit Function
    End If
    xv = CellValues(xs, nx)
    yv = CellValues(ys, ny)
    If nx < 0 Or nx <> ny Then
        ZantrixNewTable = CVErr(ERR_REF)
        Exit Function
    End If
    n = TableLength(xv)
    ny = TableLength(yv)
    If ny > n Then n = ny
    If n < 1 Then
        ZantrixNewTable = CVErr(ERR_REF)
        Exit Function
    End If
    If n > MAX_POINTS Then
        ZantrixNewTable = CVErr(ERR_NUM)
        Exit Function
    End If
    If Not ToDoubles(xv, n, x) Or Not ToDoubles(yv, n, y) Then
        ZantrixNewTable = CVErr(ERR_VALUE)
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
    Registered number, 1, Empty
    ZantrixNewTable = number
End Function

' Registers a table of several ordinate columns under a name and returns
' its number, 1 to 30, or one of the error values above. xs holds the
' abscissae (rising), one row or one column; ys a block of ordinates with
' the rows of xs, one column of the block for each column of the table
' (or, for abscissae in a row, the columns of xs, one row of the block for
' each column of the table); headers, if given, one text for each column,
' in a row or a column, by which ZantrixY picks a column. The table is the
' rows (for abscissae in a row, the columns) down to the last one in which
' any range holds anything, every cell of which must hold a number.
' Registering a name again replaces its points, columns and headers and
' keeps its number.
Public Function ZantrixNewTableColumns(ByVal tableName As Variant, ByVal xs As Variant, _
                                       ByVal ys As Variant, _
                                       Optional ByVal headers As Variant) As Variant
    Dim x() As Double, y() As Double, xv As Variant, yv As Variant, names As Variant
    Dim label As String, bytes As Long, cells As Long, failed As Long, number As Long
    Dim xRows As Long, xColumns As Long, yRows As Long, yColumns As Long, across As Boolean
    Dim n As Long, m As Long, points As Long, columns As Long, i As Long, j As Long
    Dim item As Variant
    If Not TableLabel(tableName, label, bytes) Then
        ZantrixNewTableColumns = CVErr(ERR_NAME)
        Exit Function
    End If
    ' The shapes first: no cell is read yet.
    If Not ShapeOf(xs, xRows, xColumns) Or Not ShapeOf(ys, yRows, yColumns) Then
        ZantrixNewTableColumns = CVErr(ERR_REF)
        Exit Function
    End If
    If xColumns = 1 And yRows = xRows Then
        m = yColumns
    ElseIf xRows = 1 And yColumns = xColumns Then
        m = yRows
        across = True
    Else
        ZantrixNewTableColumns = CVErr(ERR_REF)
        Exit Function
    End If
    names = Empty
    If Not IsMissing(headers) Then
        failed = HeaderList(headers, m, names)
        If failed <> 0 Then
            ZantrixNewTableColumns = CVErr(failed)
            Exit Function
        End If
    End If
    ' The table has the abscissae's points at least (a column of ordinates
    ' that goes further leaves a hole in them), so a table too large for
    ' the library is refused before the ordinates are read.
    xv = CellValues(xs, cells)
    n = TableLength(xv)
    If CDbl(n) * m > MAX_POINTS Then
        ZantrixNewTableColumns = CVErr(ERR_NUM)
        Exit Function
    End If
    yv = Grid(ys, across, points, columns)
    If columns > m Then columns = m
    For j = 1 To columns
        For i = points To n + 1 Step -1
            If Not IsBlank(yv(i, j)) Then
                n = i
                Exit For
            End If
        Next i
    Next j
    If n < 1 Then
        ZantrixNewTableColumns = CVErr(ERR_REF)
        Exit Function
    End If
    If CDbl(n) * m > MAX_POINTS Then
        ZantrixNewTableColumns = CVErr(ERR_NUM)
        Exit Function
    End If
    If Not ToDoubles(xv, n, x) Then
        ZantrixNewTableColumns = CVErr(ERR_VALUE)
        Exit Function
    End If
    ' Column after column, as the library takes them; the cells beyond
    ' those read are blank.
    ReDim y(0 To n * m - 1)
    For j = 0 To m - 1
        For i = 0 To n - 1
            item = Empty
            If i < points And j < columns Then item = yv(i + 1, j + 1)
            If Not IsNumber(item) Then
                ZantrixNewTableColumns = CVErr(ERR_VALUE)
                Exit Function
            End If
            y(j * n + i) = CDbl(item)
        Next i
    Next j
    If Not LibraryReady() Then
        ZantrixNewTableColumns = CVErr(ERR_NULL)
        Exit Function
    End If
    number = TableOfColumns(x, y, n, m, label, bytes)
    If number = 0 Then
        ZantrixNewTableColumns = CVErr(ERR_NUM)
        Exit Function
    End If
    Registered number, m, names
    ZantrixNewTableColumns = number
End Function

' The name a table is registered under: tableName (text, or a cell holding
' it) without its surrounding blanks, and its length in bytes. False for a
' name that is not text, or is empty or longer than 30 bytes once trimmed.
Private Function TableLabel(ByVal tableName As Variant, label As String, bytes As Long) As Boolean
    If IsObject(tableName) Then tableName = ValueOf(tableName)
    If VarType(tableName) <> vbString Then Exit Function
    ' The library drops leading blanks and ignores trailing ones; a longer
    ' name would silently share a table with every name of the same first
    ' 30 bytes.
    label = Trim$(tableName)
    bytes = AnsiLength(label)
    TableLabel = (bytes > 0 And bytes <= NAME_BYTES)
End Function

' Notes what the library gave a registration: its number (the tables up
' to it exist), the table's columns and their headers.
Private Sub Registered(ByVal number As Long, ByVal columns As Long, ByVal headers As Variant)
    If number > knownTables Then knownTables = number
    tableColumns(number) = columns
    tableHeaders(number) = headers
End Sub

' The headers of a table of m columns: m texts in one row or one column,
' or an array of them. Returns 0 and the texts without their surrounding
' blanks in names (an array from 0), or an error: #REF! for another number
' of cells than m, or a block; #NAME? for a header that is blank, not
' text, or given twice (in any case: ZantrixY finds them without it).
Private Function HeaderList(ByVal headers As Variant, ByVal m As Long, names As Variant) As Long
    Dim rows As Long, columns As Long, values As Variant, points As Long, width As Long
    Dim list() As String, seen As New Collection, item As Variant, k As Long
    If Not ShapeOf(headers, rows, columns) Then
        HeaderList = ERR_REF
        Exit Function
    End If
    If (rows > 1 And columns > 1) Or rows + columns - 1 <> m Then
        HeaderList = ERR_REF
        Exit Function
    End If
    ' A row of headers is read as a column.
    values = Grid(headers, rows = 1 And columns > 1, points, width)
    ReDim list(0 To m - 1)
    HeaderList = ERR_NAME
    For k = 0 To m - 1
        item = Empty
        If k < points Then item = values(k + 1, 1)
        If VarType(item) <> vbString Then Exit Function
        list(k) = Trim$(item)
        If Len(list(k)) = 0 Then Exit Function
        On Error GoTo repeated
        seen.Add k, LCase$(list(k))
        On Error GoTo 0
    Next k
    names = list
    HeaderList = 0
repeated:
End Function

' The value of a table at x. `table` is the cell that registers it (or the
' number that cell shows); x a number or a cell holding one, or a range or
' array of them (see ValuesAt); column, for a table of several columns,
' the number of one, 1 to the table's columns, or its header (column 1
' when left out, as the library gives it; a default rather than IsMissing,
' which in LibreOffice Basic, where this module's tests run, holds for an
' error value too).
Public Function ZantrixY(ByVal x As Variant, ByVal table As Variant, _
                         Optional ByVal column As Variant = 1) As Variant
    Dim at As Double, number As Long, picked As Variant, j As Long
    Dim one() As Double, y() As Double
    picked = TableNumber(table)
    If IsError(picked) Then
        ZantrixY = picked
        Exit Function
    End If
    number = picked
    picked = ColumnNumber(number, column)
    If IsError(picked) Then
        ZantrixY = picked
        Exit Function
    End If
    j = picked
    If IsObject(x) Then x = ValueOf(x)
    If IsArray(x) Then
        ZantrixY = ValuesAt(x, number, j)
        Exit Function
    End If
    If Not IsNumber(x) Then
        ZantrixY = CVErr(ERR_VALUE)
        Exit Function
    End If
    at = CDbl(x)
    If j = 1 Then
        ZantrixY = yTable(at, number)
        Exit Function
    End If
    ReDim one(0 To 0)
    ReDim y(0 To j - 1)
    one(0) = at
    If TableAtColumns(one, number, 1, j, y) <> 1 Then
        ZantrixY = CVErr(ERR_NA)
    Else
        ZantrixY = y(j - 1)
    End If
End Function

' Every column of a table at x: for a number (or a cell holding one), a
' row of the table's columns; for a column of abscissae (a range, or a 1-D
' array), such a row for each, in one call of the library; for a row of
' abscissae, a column of the table's columns under each. `table` as for
' ZantrixY. A blank abscissa in a range gives blanks in its row (column),
' one that is not a number #VALUE! there. The table's error values as
' ZantrixY's; a block of abscissae (several rows and columns) is #VALUE!.
Public Function ZantrixYColumns(ByVal x As Variant, ByVal table As Variant) As Variant
    Dim picked As Variant, one(1 To 1, 1 To 1) As Variant
    picked = TableNumber(table)
    If IsError(picked) Then
        ZantrixYColumns = picked
        Exit Function
    End If
    If tableColumns(picked) = 0 Then
        ZantrixYColumns = CVErr(ERR_NA)
        Exit Function
    End If
    If IsObject(x) Then x = ValueOf(x)
    If Not IsArray(x) Then
        If Not IsNumber(x) Then
            ZantrixYColumns = CVErr(ERR_VALUE)
            Exit Function
        End If
        one(1, 1) = x
        x = one
    End If
    ZantrixYColumns = RowsAt(x, CLng(picked), tableColumns(picked))
End Function

' The table number that ZantrixY's table argument gives, or the error value
' to show instead: the registering cell's own error passed on; #N/A for
' anything but a whole number that names a table registered in this session.
Private Function TableNumber(ByVal table As Variant) As Variant
    If IsObject(table) Then table = ValueOf(table)
    If VarType(table) = vbError Then
        TableNumber = table
    ElseIf Not IsNumber(table) Then
        TableNumber = CVErr(ERR_NA)
    ElseIf table <> Int(table) Or table < 1 Or table > knownTables Then
        TableNumber = CVErr(ERR_NA)
    Else
        TableNumber = CLng(table)
    End If
End Function

' The column of table `number` that ZantrixY's column argument names: a
' whole number from 1 to the table's columns, or a text equal to one of
' its headers but for case and surrounding blanks. Returns it, or the
' error value to show instead: the argument's own error passed on; #REF!
' for a number outside the table's columns; #NAME? for a text that heads
' none of them; #VALUE! for a blank, an empty text or TRUE/FALSE; #N/A
' for a column other than 1 of a table this module did not register.
Private Function ColumnNumber(ByVal number As Long, ByVal column As Variant) As Variant
    Dim names As Variant, wanted As String, k As Long
    If IsObject(column) Then column = ValueOf(column)
    If VarType(column) = vbError Then
        ColumnNumber = column
    ElseIf IsNumber(column) Then
        If column <> Int(column) Or column < 1 Then
            ColumnNumber = CVErr(ERR_REF)
        ElseIf column = 1 Then
            ColumnNumber = 1
        ElseIf tableColumns(number) = 0 Then
            ColumnNumber = CVErr(ERR_NA)
        ElseIf column > tableColumns(number) Then
            ColumnNumber = CVErr(ERR_REF)
        Else
            ColumnNumber = CLng(column)
        End If
    ElseIf VarType(column) <> vbString Or IsBlank(column) Then
        ColumnNumber = CVErr(ERR_VALUE)
    ElseIf tableColumns(number) = 0 Then
        ColumnNumber = CVErr(ERR_NA)
    Else
        ColumnNumber = CVErr(ERR_NAME)
        names = tableHeaders(number)
        If Not IsArray(names) Then Exit Function
        wanted = LCase$(Trim$(column))
        For k = 0 To UBound(names)
            If LCase$(names(k)) = wanted Then
                ColumnNumber = k + 1
                Exit Function
            End If
        Next k
    End If
End Function

' The values and shape of a range or array, its cells not yet read: its
' rows and columns (a 1-D array is a column, a single value one cell).
' False for an array of no elements or of more than two dimensions.
Private Function ShapeOf(ByVal values As Variant, rows As Long, columns As Long) As Boolean
    Dim row As Long, column As Long
    If IsObject(values) Then
        RangeShape values, row, column, rows, columns
    ElseIf Not IsArray(values) Then
        rows = 1
        columns = 1
    ElseIf Not ArrayShape(values, rows, columns) Then
        Exit Function
    End If
    ShapeOf = (rows > 0 And columns > 0)
End Function

' The rows and columns of a 1-D array (a column) or a 2-D array; False for
' an array of more dimensions.
Private Function ArrayShape(values As Variant, rows As Long, columns As Long) As Boolean
    Select Case Rank(values)
    Case 1
        rows = UBound(values) - LBound(values) + 1
        columns = 1
    Case 2
        rows = UBound(values, 1) - LBound(values, 1) + 1
        columns = UBound(values, 2) - LBound(values, 2) + 1
    Case Else
        Exit Function
    End Select
    ArrayShape = True
End Function

' The values of a range or array (two dimensions at most) as a 2-D array
' from (1, 1): its rows and columns, or with across its columns and rows
' (so turned that a row of a range is a column of the array), a 1-D array
' as a column. Of a range only the cells that UsedValues reads are there,
' the others blank: `rows` and `columns` count those that are there.
Private Function Grid(ByVal values As Variant, ByVal across As Boolean, rows As Long, _
                      columns As Long) As Variant
    Dim cells() As Variant, first As Long, firstColumn As Long, i As Long, j As Long
    Dim count As Long, width As Long
    If IsObject(values) Then values = UsedValues(values, count, width)
    If Not IsArray(values) Then
        rows = 1
        columns = 1
        ReDim cells(1 To 1, 1 To 1)
        cells(1, 1) = values
        Grid = cells
        Exit Function
    End If
    If Rank(values) = 1 Then
        first = LBound(values)
        count = UBound(values) - first + 1
        If across Then
            ReDim cells(1 To 1, 1 To count)
        Else
            ReDim cells(1 To count, 1 To 1)
        End If
        For i = 1 To count
            If across Then
                cells(1, i) = values(first + i - 1)
            Else
                cells(i, 1) = values(first + i - 1)
            End If
        Next i
    Else
        first = LBound(values, 1)
        firstColumn = LBound(values, 2)
        count = UBound(values, 1) - first + 1
        width = UBound(values, 2) - firstColumn + 1
        If Not across And first = 1 And firstColumn = 1 Then
            ' A range's values, as they are.
            rows = count
            columns = width
            Grid = values
            Exit Function
        End If
        If across Then
            ReDim cells(1 To width, 1 To count)
        Else
            ReDim cells(1 To count, 1 To width)
        End If
        For i = 1 To count
            For j = 1 To width
                If across Then
                    cells(j, i) = values(first + i - 1, firstColumn + j - 1)
                Else
                    cells(i, j) = values(first + i - 1, firstColumn + j - 1)
                End If
            Next j
        Next i
    End If
    rows = UBound(cells, 1)
    columns = UBound(cells, 2)
    Grid = cells
End Function

' Column `column` of table `number` at every element of a 1-D or 2-D array
' (a range's values are a 2-D array), in one call of the library. Returns
' an array of the same shape and bounds: the table's value for each number,
' "" for each blank (Empty: a spilled Empty would show as 0) and #VALUE!
' for text, TRUE/FALSE or an error value. An empty array, or one of more
' dimensions, gives #VALUE! alone; a table the library does not know, #N/A
' alone.
Private Function ValuesAt(values As Variant, ByVal number As Long, ByVal column As Long) As Variant
    Dim result As Variant, item As Variant, x() As Double, y() As Double
    Dim rows As Long, columns As Long, first As Long, firstColumn As Long
    Dim flat As Boolean, n As Long, k As Long, i As Long, j As Long, answered As Long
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
        If column = 1 Then
            answered = TableAtArray(x, number, n, y)
        Else
            ' The columns up to the one wanted, which is the last.
            ReDim y(0 To n * column - 1)
            answered = TableAtColumns(x, number, n, column, y)
            k = n * (column - 1)
        End If
        If answered <> n Then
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

' Every one of the m columns of table `number` at each element of a 1-D
' array, or of a 2-D array of one column or one row, in one call of the
' library. Returns a 2-D array: for a column of abscissae (or a 1-D array)
' one row for each, with the abscissae's bounds, and the table's columns
' 1 to m across; for a row of abscissae the table's columns 1 to m down,
' and one column for each. An abscissa's values are numbers; "" across
' (or down) a blank one and #VALUE! one that is not a number. An empty
' array, a block of several rows and columns or an array of more
' dimensions gives #VALUE! alone; a table the library does not know, #N/A
' alone.
Private Function RowsAt(values As Variant, ByVal number As Long, ByVal m As Long) As Variant
    Dim result As Variant, item As Variant, x() As Double, y() As Double, at() As Long
    Dim first As Long, last As Long, other As Long, across As Boolean, rank2 As Boolean
    Dim n As Long, k As Long, j As Long
    Select Case Rank(values)
    Case 1
        first = LBound(values)
        last = UBound(values)
    Case 2
        rank2 = True
        If LBound(values, 2) = UBound(values, 2) Then
            first = LBound(values, 1)
            last = UBound(values, 1)
            other = LBound(values, 2)
        ElseIf LBound(values, 1) = UBound(values, 1) Then
            across = True
            first = LBound(values, 2)
            last = UBound(values, 2)
            other = LBound(values, 1)
        Else
            last = -1 ' a block, or no elements
        End If
    Case Else
        last = -1
    End Select
    If last < first Then
        RowsAt = CVErr(ERR_VALUE)
        Exit Function
    End If
    If across Then
        ReDim result(1 To m, first To last)
    Else
        ReDim result(first To last, 1 To m)
    End If
    ' at(k): the abscissa's place in x, or -1 with its answer set now.
    ReDim x(0 To last - first)
    ReDim at(0 To last - first)
    For k = 0 To last - first
        If Not rank2 Then
            item = values(first + k)
        ElseIf across Then
            item = values(other, first + k)
        Else
            item = values(first + k, other)
        End If
        at(k) = -1
        If IsNumber(item) Then
            x(n) = CDbl(item)
            at(k) = n
            n = n + 1
        Else
            If IsEmpty(item) Then item = "" Else item = CVErr(ERR_VALUE)
            For j = 1 To m
                If across Then result(j, first + k) = item Else result(first + k, j) = item
            Next j
        End If
    Next k
    If n = 0 Then
        RowsAt = result
        Exit Function
    End If
    ReDim y(0 To n * m - 1)
    If TableAtColumns(x, number, n, m, y) <> n Then
        RowsAt = CVErr(ERR_NA)
        Exit Function
    End If
    For k = 0 To last - first
        If at(k) >= 0 Then
            For j = 1 To m
                If across Then
                    result(j, first + k) = y((j - 1) * n + at(k))
                Else
                    result(first + k, j) = y((j - 1) * n + at(k))
                End If
            Next j
        End If
    Next k
    RowsAt = result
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

' The values of a range's cells, and its size in rows and columns. Only the
' cells up to the last used row and column of its worksheet are read: a
' whole column is 1,048,576 cells, nearly all of them blank beyond these.
' So the values may be fewer than the range's cells (one value for one
' cell, Empty for none); the cells left out are blank.
Private Function UsedValues(ByVal cells As Object, rows As Long, columns As Long) As Variant
    Dim row As Long, column As Long, lastRow As Long, lastColumn As Long
    Dim usedRows As Long, usedColumns As Long
    RangeShape cells, row, column, rows, columns
    SheetEnd cells, lastRow, lastColumn
    usedRows = lastRow - row + 1
    usedColumns = lastColumn - column + 1
    If usedRows > rows Then usedRows = rows
    If usedColumns > columns Then usedColumns = columns
    If usedRows < 1 Or usedColumns < 1 Then
        UsedValues = Empty
    Else
        UsedValues = TopValues(cells, usedRows, usedColumns)
    End If
End Function

' The values of a range (see UsedValues: perhaps fewer than its cells, the
' rest blank) or an array, with the number of its cells in `cells`: 1 for
' a single value, -2 for a block of several rows and columns or an array
' of more dimensions.
Private Function CellValues(ByVal values As Variant, cells As Long) As Variant
    Dim rows As Long, columns As Long
    If IsObject(values) Then
        CellValues = UsedValues(values, rows, columns)
    ElseIf Not IsArray(values) Then
        CellValues = values
        rows = 1
        columns = 1
    Else
        CellValues = values
        If Not ArrayShape(values, rows, columns) Then
            cells = -2
            Exit Function
        End If
    End If
    If rows > 1 And columns > 1 Then
        cells = -2
    Else
        cells = rows * columns
    End If
End Function

' How many of the first values of a row or column make a table: all up to
' the last one that is not blank, 0 if all are. The blank ones after it
' are the unused end of a range (A2:A100 for 20 points, A:A); a blank one
' before it is a hole in the table, which ToDoubles refuses.
Private Function TableLength(values As Variant) As Long
    Dim item As Variant, k As Long
    If Not IsArray(values) Then
        If Not IsBlank(values) Then TableLength = 1
        Exit Function
    End If
    For Each item In values
        k = k + 1
        If Not IsBlank(item) Then TableLength = k
    Next item
End Function

' A cell that shows nothing: empty, or a formula's empty text ("").
Private Function IsBlank(ByVal value As Variant) As Boolean
    If IsEmpty(value) Then
        IsBlank = True
    ElseIf VarType(value) = vbString Then
        IsBlank = (Len(value) = 0)
    End If
End Function

' Copies the first n values of a row or column (a 1-D array, a 2-D array
' of one row or one column, a single value) into v(0 To n-1). Returns False
' if one of them is not a number (blank, text, TRUE/FALSE, an error) or
' missing: never a silent 0.
Private Function ToDoubles(values As Variant, ByVal n As Long, v() As Double) As Boolean
    Dim k As Long, item As Variant
    ReDim v(0 To n - 1)
    If Not IsArray(values) Then
        If IsNumber(values) And n = 1 Then
            v(0) = CDbl(values)
            ToDoubles = True
        End If
        Exit Function
    End If
    For Each item In values
        If k = n Then Exit For
        If Not IsNumber(item) Then Exit Function
        v(k) = CDbl(item)
        k = k + 1
    Next item
    ToDoubles = (k = n)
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
