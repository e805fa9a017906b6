! Zantrix for Fortran: the module zantrix, with the interfaces of the
! library's five exports. zantrix.h beside this file has the full contract;
! the interfaces say the same in Fortran's terms.
!
! Compile this file with the program, before the files that `use zantrix`
! (a .mod file is only good for the compiler that wrote it, so the source
! is what ships), and link the library:
!
!   gfortran zantrix.F90 myprogram.f90 -L lib -lzantrix -o myprogram
!
! The calls follow the library's convention: every argument by reference,
! which is Fortran's own way, and NewTable's name length by value as a
! trailing argument, where Fortran would pass a character length of its
! own. bind(C) gives the plain export names. On 32-bit x86 the exports are
! stdcall: compile this file there with -DZANTRIX_STDCALL, since gfortran's
! preprocessor defines no macro that names the target (it is also taken
! where a compiler defines __i386__ or _M_IX86):
!
!   i686-w64-mingw32-gfortran -DZANTRIX_STDCALL zantrix.F90 myprogram.f90 zantrix.dll.a
!
! A table number left out (an absent optional argument) reaches the library
! as a null pointer, which names no table.
#if defined(ZANTRIX_STDCALL) || defined(__i386__) || defined(_M_IX86)
#define ZANTRIX_X86_STDCALL
#endif
module zantrix
    use, intrinsic :: iso_c_binding, only: c_char, c_double, c_int32_t
    implicit none
    private
    public :: NewTable, yTable, yTableArray, NewTableColumns, yTableColumns

    interface
        ! Registers (or replaces) the n points x(1:n), y(1:n) under the name
        ! and returns its table number, 1 to 30; 0 when the name is new and
        ! 30 tables are registered. A name longer than 30 bytes is cut.
        ! The points are copied. n must not exceed 268435455
        ! (ZANTRIX_MAX_POINTS in zantrix.h): a larger table cannot be
        ! stored, and the library then ends the program with exit code 16.
        !   number = NewTable(x, y, n, name, len(name, kind=c_int32_t))
        function NewTable(x, y, n, name, namelen) bind(C, name="NewTable")
            import :: c_char, c_double, c_int32_t
#ifdef ZANTRIX_X86_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: NewTable
#endif
            real(c_double), intent(in) :: x(*), y(*)
            integer(c_int32_t), intent(in) :: n
            character(kind=c_char), intent(in) :: name(*)
            integer(c_int32_t), value :: namelen
            integer(c_int32_t) :: NewTable
        end function NewTable

        ! The table's value at x: interpolated inside, extrapolated along
        ! the end intervals beyond both ends; 0 when number is absent or
        ! names no table.
        function yTable(x, number) bind(C, name="yTable")
            import :: c_double, c_int32_t
#ifdef ZANTRIX_X86_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: yTable
#endif
            real(c_double), intent(in) :: x
            integer(c_int32_t), intent(in), optional :: number
            real(c_double) :: yTable
        end function yTable

        ! y(k) = yTable(x(k), number) for k = 1..count, bit for bit, in one
        ! call. Returns count; when number is absent or names no table, sets
        ! every y(k) to 0 and returns 0. A count of 0 or less changes
        ! nothing and returns 0. x and y must each hold count elements and
        ! be contiguous (an array section with a stride is copied in and
        ! out by the compiler). The library would accept one array as both
        ! x and y, but Fortran does not let a program pass one array to both.
        function yTableArray(x, number, count, y) bind(C, name="yTableArray")
            import :: c_double, c_int32_t
#ifdef ZANTRIX_X86_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: yTableArray
#endif
            real(c_double), intent(in) :: x(*)
            integer(c_int32_t), intent(in), optional :: number
            integer(c_int32_t), intent(in) :: count
            real(c_double), intent(inout) :: y(*)
            integer(c_int32_t) :: yTableArray
        end function yTableArray

        ! Registers (or replaces) a table of n points x(1:n) and `columns`
        ! columns of ordinates y(1:n, 1:columns) under the name, as NewTable
        ! does (NewTable is this with one column). An array y(n, columns)
        ! passes as it is, Fortran's order being the library's. columns of
        ! 0 or less registers the points with no column (no ordinate is
        ! read). n * columns beyond ZANTRIX_MAX_POINTS (268435455) cannot be
        ! stored and ends the program, as NewTable does for n.
        !   number = NewTableColumns(x, y, n, columns, name, len(name, kind=c_int32_t))
        function NewTableColumns(x, y, n, columns, name, namelen) &
            bind(C, name="NewTableColumns")
            import :: c_char, c_double, c_int32_t
#ifdef ZANTRIX_X86_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: NewTableColumns
#endif
            real(c_double), intent(in) :: x(*), y(*)
            integer(c_int32_t), intent(in) :: n, columns
            character(kind=c_char), intent(in) :: name(*)
            integer(c_int32_t), value :: namelen
            integer(c_int32_t) :: NewTableColumns
        end function NewTableColumns

        ! y(k, j) = the table's column j at x(k), for k = 1..count and j =
        ! 1..min(columns, the table's columns), in one call: each y(:, j)
        ! is bit for bit what yTableArray gives on a table of that column
        ! alone. Further columns of y are left as they are. Returns count;
        ! when number is absent or names no table, sets all of
        ! y(1:count, 1:columns) to 0 and returns 0. A count or columns of 0
        ! or less changes nothing and returns 0. y is an array y(count,
        ! columns), contiguous.
        function yTableColumns(x, number, count, columns, y) bind(C, name="yTableColumns")
            import :: c_double, c_int32_t
#ifdef ZANTRIX_X86_STDCALL
            !GCC$ ATTRIBUTES STDCALL :: yTableColumns
#endif
            real(c_double), intent(in) :: x(*)
            integer(c_int32_t), intent(in), optional :: number
            integer(c_int32_t), intent(in) :: count, columns
            real(c_double), intent(inout) :: y(*)
            integer(c_int32_t) :: yTableColumns
        end function yTableColumns
    end interface
end module zantrix
