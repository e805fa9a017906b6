Attribute VB_Name = "Zantrix"
' Zantrix lookup tables from VBA (Excel, Access, Word).
'
' zantrix.dll must match Office: the Win32 package for 32-bit Office, the
' Win64 package for 64-bit Office. Either give its full path in the two Lib
' clauses below, or put it in a folder on PATH, or ChDrive/ChDir to its
' folder before the first call.
'
' The exports take every argument by reference except the name's length:
' ByRef Double for abscissae and ordinates (pass the first element of an
' array), ByRef Long for counts and table numbers, ByVal String for the
' name (VBA passes a pointer to an ANSI copy) and ByVal Long for its length.
Option Explicit

#If VBA7 Then
Private Declare PtrSafe Function NewTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare PtrSafe Function yTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long) As Double
#Else
Private Declare Function NewTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef y As Double, ByRef n As Long, _
    ByVal name As String, ByVal namelen As Long) As Long
Private Declare Function yTable Lib "zantrix.dll" ( _
    ByRef x As Double, ByRef number As Long) As Double
#End If

' Registers the points given by two ranges or arrays of equal size under a
' name; returns the table number, 1 to 30 (0 once 30 other names are taken).
' Registering a name again replaces its points and keeps its number.
Public Function ZantrixNewTable(ByVal name As String, xs As Variant, ys As Variant) As Long
    Dim x() As Double, y() As Double
    Dim n As Long
    n = ToDoubles(xs, x)
    If ToDoubles(ys, y) <> n Or n < 1 Then
        ZantrixNewTable = 0
        Exit Function
    End If
    ZantrixNewTable = NewTable(x(0), y(0), n, name, Len(name))
End Function

' The value of table `number` at x, also as a worksheet formula:
' =ZantrixY(A2, 1). An unknown number gives 0.
Public Function ZantrixY(ByVal x As Double, ByVal number As Long) As Double
    ZantrixY = yTable(x, number)
End Function

' Copies the cells of a range, or the elements of an array, into v(0..n-1).
Private Function ToDoubles(values As Variant, v() As Double) As Long
    Dim item As Variant, k As Long
    If IsObject(values) Then
        ReDim v(0 To values.Cells.Count - 1)
    Else
        ReDim v(0 To UBound(values) - LBound(values))
    End If
    For Each item In values
        v(k) = CDbl(item)
        k = k + 1
    Next item
    ToDoubles = k
End Function

' Prints, in the Immediate window (Ctrl+G), what every example host prints:
'   ramp is table 1, then 5, 30, -10 at 0.5, 3, -1, and 0 for table 99.
Public Sub ZantrixDemo()
    Dim x(0 To 2) As Double, y(0 To 2) As Double
    Dim n As Long, ramp As Long, unknown As Long
    x(0) = 0: x(1) = 1: x(2) = 2
    y(0) = 0: y(1) = 10: y(2) = 20
    n = 3
    ramp = NewTable(x(0), y(0), n, "ramp", Len("ramp"))
    Debug.Print "ramp is table " & ramp
    Debug.Print "yTable(0.5) = " & yTable(0.5, ramp)
    Debug.Print "yTable(3)   = " & yTable(3, ramp)
    Debug.Print "yTable(-1)  = " & yTable(-1, ramp)
    unknown = 99
    Debug.Print "table 99    = " & yTable(0.5, unknown)
End Sub
