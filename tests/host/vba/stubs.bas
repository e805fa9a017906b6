' Stand-ins for the module's platform part (the Declare'd exports and the
' loading of zantrix.dll), which only Office on Windows can run. They record
' what the module passes and answer as the library would, so that the
' module's own logic runs unchanged around them.
Public stubLoadable As Boolean
Public stubLoads As Long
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

Private Function NewTable(x As Double, y As Double, n As Long, ByVal label As String, _
                          ByVal labelBytes As Long) As Long
    stubLastN = n
    stubLastName = label
    stubLastNameLen = labelBytes
    stubLastX = x
    stubLastY = y
    If stubFull Then
        NewTable = 0
        Exit Function
    End If
    stubTables = stubTables + 1
    NewTable = stubTables
End Function

' Table k at x: 1000 * k + x, so that both arguments show in the result.
Private Function yTable(x As Double, number As Long) As Double
    yTable = 1000 * number + x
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

Private Function LoadZantrix() As Boolean
    stubLoads = stubLoads + 1
    LoadZantrix = stubLoadable
End Function

' LibreOffice's StrConv does not make VBA's ANSI byte string; the tests use
' ASCII names, one byte a character.
Private Function AnsiLength(ByVal s As String) As Long
    AnsiLength = Len(s)
End Function
